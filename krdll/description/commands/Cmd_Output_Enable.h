#pragma once

#include "krdll/description/commands/Cmd_Pin.h"

// Switches a line's output driver on (state 1) or off ("cmd_output_enable").
class Cmd_Output_Enable : public Cmd_Pin {
public:
  explicit Cmd_Output_Enable(Root* root);

protected:
  Attribute parse_level(const char* value) override;
};
