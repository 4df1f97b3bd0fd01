/*
 * Gives Control the numeric edit type for its record and leaves binding the attributes to
 * parse_attributes.
 */
#pragma once

#include "krdll/description/gui/Control.h"

// "numeric_edit": a number entry field.
class Numeric_Edit_Control : public Control {
public:
  Numeric_Edit_Control(Root* root, std::uint32_t tab_index, std::uint32_t control_index)
      : Control(root, KrNumericEdit, tab_index, control_index) {}

  bool parse_attributes(const char* name, const char** attributes) override;
};
