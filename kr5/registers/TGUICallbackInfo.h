#pragma once

#include "kr5/registers/TRegisterControl.h"
#include "krdll/api/krdll_defs.h"

#include <QByteArray>

#include <optional>

// One control change the board library reported on its worker thread, as
// the register window receives it on the user-interface thread: copies
// only, so nothing in it points into the library's memory once the callback
// has returned. The texts are those of the control's kind (a text control's
// text travels as CaptionText).
struct TGUICallbackInfo {
  int BoardIndex = 0;
  int DUTIndex = 0;
  int TabIndex = 0;
  int ControlIndex = 0;
  // The library's definition with its level-1 address and value masked to
  // their widths; its string and array members are cleared.
  KrControlDefinition ControlDef{};
  int Sequence = 0;
  QByteArray CaptionText;
  QByteArray HintText;
  QByteArray UnitsText;
  // A combo box's items, none for every other kind.
  std::optional<TRegisterControl::TItems> ComboItems;
};
