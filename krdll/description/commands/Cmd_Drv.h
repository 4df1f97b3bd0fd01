#pragma once

#include "krdll/description/commands/Cmd_Pin.h"

// Drives a line to a level ("cmd_drv"); any level but 1 drives it low.
class Cmd_Drv : public Cmd_Pin {
public:
  explicit Cmd_Drv(Root* root);

protected:
  Attribute parse_level(const char* value) override;
};
