/*
 * Declares a control that fixes its record kind to KrText and adds only the parsing of its own
 * attributes.
 */
#pragma once

#include "krdll/description/gui/Control.h"

// "text": a line of text.
class Text_Control : public Control {
public:
  Text_Control(Root* root, std::uint32_t tab_index, std::uint32_t control_index)
      : Control(root, KrText, tab_index, control_index) {}

  bool parse_attributes(const char* name, const char** attributes) override;
};
