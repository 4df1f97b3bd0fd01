#pragma once

#include "krdll/description/gui/Control.h"

// "slider": a slider over a range of whole numbers.
class Slider_Control : public Control {
public:
  Slider_Control(Root* root, std::uint32_t tab_index, std::uint32_t control_index)
      : Control(root, KrSlider, tab_index, control_index) {}

  bool parse_attributes(const char* name, const char** attributes) override;
};
