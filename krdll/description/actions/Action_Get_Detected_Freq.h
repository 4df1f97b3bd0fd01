#pragma once

#include "krdll/description/actions/Action.h"

// "action_get_detected_freq": the board measures the FPGA clock into the
// global "fpga_clk_freq".
class Action_Get_Detected_Freq : public Action {
public:
  using Action::Action;

  bool execute() override;
};
