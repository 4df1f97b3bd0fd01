#pragma once

#include "krdll/description/gui/Control.h"

// "button": a push button; its actions run when it is pressed.
class Button_Control : public Control {
public:
  Button_Control(Root* root, std::uint32_t tab_index, std::uint32_t control_index)
      : Control(root, KrButton, tab_index, control_index) {}

  bool parse_attributes(const char* name, const char** attributes) override;
};
