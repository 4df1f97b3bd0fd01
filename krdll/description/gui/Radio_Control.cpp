/*
 * Registers the radio button's values for parse_common_attributes. The checked value is built by
 * hand rather than through add, because its class also needs the address of changed_ to clear it
 * on a set to 0.
 */
#include "krdll/description/gui/Radio_Control.h"

#include "krdll/description/gui/Radio_Check_Changed.h"

bool Radio_Control::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  auto& d = record_.RadioButton;
  add("caption", &d.Caption);
  add("hint", &d.Hint);
  add("highlighted", &d.Highlighted);
  add("enabled", &d.Enabled);
  add("group", &d.GroupNumber);
  auto checked = std::make_unique<Radio_Check_Changed>(&d.Checked, &changed_);
  Gui_Field* field = checked.get();
  add_value("checked", std::move(checked), field);
  return parse_common_attributes(attributes);
}
