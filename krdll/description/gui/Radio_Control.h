#pragma once

#include "krdll/description/gui/Control.h"

// "radio": a radio button of a numbered group.
class Radio_Control : public Control {
public:
  Radio_Control(Root* root, std::uint32_t tab_index, std::uint32_t control_index)
      : Control(root, KrRadioButton, tab_index, control_index) {}

  bool parse_attributes(const char* name, const char** attributes) override;
};
