/*
 * Maps the library's control kinds to indexes from 0 to 8, and those indexes to names.
 */
#include "kr5/registers/TRegisterControlType.h"

#include <array>

namespace {
// Both tables are indexed by the enum value, so their order must follow TRegisterControlType.
constexpr std::array<const char*, 9> kNames{"NumericEdit", "SpinEdit",    "ComboBox", "Button",        "Text",
                                            "CheckBox",    "RadioButton", "Slider",   "Level1Register"};
constexpr std::array<const char*, 9> kEnumNames{"ctNumericEdit", "ctSpinEdit", "ctComboBox",
                                                "ctButton",      "ctText",     "ctCheckBox",
                                                "ctRadioButton", "ctSlider",   "ctLevel1Register"};
} // namespace

const char* ControlTypeName(int type) { return type >= 0 && type < 9 ? kNames[type] : "Unknown"; }

const char* ControlTypeEnumName(int type) { return type >= 0 && type < 9 ? kEnumNames[type] : "Unknown"; }

int ControlTypeOf(KrRegisterControl kind) {
  // Widening to a signed type first makes a kind below KrNumericEdit negative, so it is refused
  // instead of wrapping. KrNumericEdit + 2 gives 2, which is ctComboBox.
  const long long code = static_cast<long long>(kind) - KrNumericEdit;
  return code >= 0 && code < 9 ? static_cast<int>(code) : -1;
}
