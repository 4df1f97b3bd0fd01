/*
 * Declares a control whose kind is fixed to KrCheckbox and which adds its own attribute handling
 * to Control.
 */
#pragma once

#include "krdll/description/gui/Control.h"

// "check_box": a check box.
class Check_Box_Control : public Control {
public:
  Check_Box_Control(Root* root, std::uint32_t tab_index, std::uint32_t control_index)
      : Control(root, KrCheckbox, tab_index, control_index) {}

  bool parse_attributes(const char* name, const char** attributes) override;
};
