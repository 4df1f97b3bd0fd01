#pragma once

#include "krdll/description/gui/Gui_Val.h"

#include <cstdint>

class Combo_Box_Control;

// A combo box's "value": reading it gives the selected item's value, valid
// only when the selection lies within the items. Setting it only stores the
// word.
class Combo_Val : public Gui_Val<std::uint32_t> {
public:
  Combo_Val(std::uint32_t* word, Combo_Box_Control* combo_box) : Gui_Val<std::uint32_t>(word), combo_box_(combo_box) {}

  std::uint32_t* get(bool* valid) override;

private:
  Combo_Box_Control* combo_box_;
};
