/*
 * Binds the text and enabled attributes to the control's Text record, then leaves the parsing to
 * the shared attribute code.
 */
#include "krdll/description/gui/Text_Control.h"

bool Text_Control::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  auto& d = record_.Text;
  add("text", &d.Text);
  add("enabled", &d.Enabled);
  return parse_common_attributes(attributes);
}
