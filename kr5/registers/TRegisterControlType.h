#pragma once

#include "krdll/api/krdll_defs.h"

// The kind of a register-panel control: one per KrRegisterControl value, in
// the same order (the library's value minus 0x1000000).
enum TRegisterControlType {
  ctNumericEdit,
  ctSpinEdit,
  ctComboBox,
  ctButton,
  ctText,
  ctCheckBox,
  ctRadioButton,
  ctSlider,
  ctLevel1Register
};

// "NumericEdit" … "Level1Register"; "Unknown" for any other value.
const char* ControlTypeName(int type);
// "ctNumericEdit" … "ctLevel1Register"; "Unknown" for any other value.
const char* ControlTypeEnumName(int type);
// The kind of a library control value, or -1 for a value outside the nine.
int ControlTypeOf(KrRegisterControl kind);
