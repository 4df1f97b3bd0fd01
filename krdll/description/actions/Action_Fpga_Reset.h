#pragma once

#include "krdll/description/actions/Action.h"

// "action_fpga_reset": resets the board's FPGA.
class Action_Fpga_Reset : public Action {
public:
  using Action::Action;

  bool execute() override;
};
