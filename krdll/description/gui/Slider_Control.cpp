/*
 * Registers the slider's values before parse_common_attributes runs, since that call looks
 * attributes up among them and fails on unknown names.
 */
#include "krdll/description/gui/Slider_Control.h"

bool Slider_Control::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  auto& d = record_.Slider;
  add("caption", &d.Caption);
  add("hint", &d.Hint);
  add("enabled", &d.Enabled);
  add("min", &d.Min);
  add("max", &d.Max);
  add("value", &d.Value);
  add("width", &d.Width);
  add("units", &d.Units);
  return parse_common_attributes(attributes);
}
