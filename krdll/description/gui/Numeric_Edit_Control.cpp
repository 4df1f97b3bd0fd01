/*
 * Registers a value for each numeric entry attribute, so that parse_common_attributes can find
 * them by name. An attribute outside these names fails the parse, id and text aside.
 */
#include "krdll/description/gui/Numeric_Edit_Control.h"

bool Numeric_Edit_Control::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  auto& d = record_.NumericEdit;
  add("caption", &d.Caption);
  add("hint", &d.Hint);
  add("highlighted", &d.Highlighted);
  add("enabled", &d.Enabled);
  add("min", &d.Min);
  add("max", &d.Max);
  add("value", &d.Value);
  add("decimal_places", &d.DecimalPlaces);
  add("type", &d.Type);
  add("units", &d.Units);
  return parse_common_attributes(attributes);
}
