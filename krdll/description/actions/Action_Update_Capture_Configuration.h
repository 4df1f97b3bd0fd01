/*
 * Holds the configuration's name from the parse until execute(), which needs it to find the object
 * whose values are set.
 */
#pragma once

#include "krdll/description/actions/Action.h"

#include <string>

// "action_update_capture_configuration": sets values of a capture
// configuration.
class Action_Update_Capture_Configuration : public Action {
public:
  using Action::Action;

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  bool execute() override;

private:
  std::string config_name_;
};
