#pragma once

#include "krdll/description/gui/Control.h"

// "spin_edit": a number entry field with step buttons.
class Spin_Edit_Control : public Control {
public:
  Spin_Edit_Control(Root* root, std::uint32_t tab_index, std::uint32_t control_index)
      : Control(root, KrSpinEdit, tab_index, control_index) {}

  bool parse_attributes(const char* name, const char** attributes) override;
};
