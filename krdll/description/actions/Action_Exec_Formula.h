#pragma once

#include "krdll/description/actions/Action.h"

#include <string>

// "action_exec_formula": sets a formula's variables and evaluates it; the
// value of its last successful run is kept.
class Action_Exec_Formula : public Action {
public:
  using Action::Action;

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  bool execute() override;

  double result() const { return result_; }

private:
  std::string formula_name_;
  double result_ = 0.0;
};
