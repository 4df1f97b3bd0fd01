#pragma once

#include "krdll/description/actions/Action.h"

#include <string>

// "action_update_gui": sets values of a register-panel control, named
// tab:control.
class Action_Update_Gui : public Action {
public:
  using Action::Action;

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  bool execute() override;

private:
  std::string tab_id_;
  std::string control_id_;
};
