/*
 * Registers the check box's record fields, the checked state among them, by attribute name before
 * the common parsing gets the attributes.
 */
#include "krdll/description/gui/Check_Box_Control.h"

bool Check_Box_Control::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  auto& d = record_.CheckBox;
  add("caption", &d.Caption);
  add("hint", &d.Hint);
  add("highlighted", &d.Highlighted);
  add("enabled", &d.Enabled);
  add("checked", &d.Checked);
  return parse_common_attributes(attributes);
}
