#pragma once

#include "krdll/description/actions/Action.h"

// "action_update_global": sets global variables of the description
// ("calculated_clk_freq", "fpga_clk_freq").
class Action_Update_Global : public Action {
public:
  using Action::Action;

  bool parse_attributes(const char* name, const char** attributes) override;
  bool execute() override;
};
