#pragma once

#include "krdll/description/actions/Action.h"

#include <string>

// "action_set_reg_bitfields": sets a register's bitfields and other values.
class Action_Set_Reg_Bitfields : public Action {
public:
  using Action::Action;

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  bool execute() override;

private:
  std::string reg_name_;
};
