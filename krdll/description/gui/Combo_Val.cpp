/*
 * Reading the value first recomputes it from the combo box and stores it, so the record follows
 * the selection.
 */
#include "krdll/description/gui/Combo_Val.h"

#include "krdll/description/gui/Combo_Box_Control.h"

std::uint32_t* Combo_Val::get(bool* valid) {
  std::uint32_t word = 0;
  const bool selected = combo_box_->update_selected_value(word);
  set(word);
  std::uint32_t* bound = Gui_Val<std::uint32_t>::get(nullptr);
  if (valid)
    *valid = selected;
  return bound;
}
