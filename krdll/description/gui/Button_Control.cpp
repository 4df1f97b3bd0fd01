/*
 * Registers the button's record fields by attribute name, then passes the attributes to the common
 * parsing.
 */
#include "krdll/description/gui/Button_Control.h"

bool Button_Control::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  auto& d = record_.Button;
  add("caption", &d.Caption);
  add("hint", &d.Hint);
  add("enabled", &d.Enabled);
  return parse_common_attributes(attributes);
}
