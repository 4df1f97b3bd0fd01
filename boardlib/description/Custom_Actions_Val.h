#pragma once

#include "boardlib/description/Actions.h"
#include "boardlib/description/Basic_Val_Type.h"

// A control's computed value ("value_calc"): reading it runs the control's
// value_calc list and takes the result of the list's last formula. Its text
// cannot be set.
class Custom_Actions_Val : public Basic_Val_Type<double> {
public:
  Custom_Actions_Val(double* variable, Actions* list) : Basic_Val_Type<double>(variable), list_(list) {}

  void set_text(const std::string&) override {}

  // Invalid when the list fails.
  double* get(bool* valid) override {
    *variable_ = 0;
    const bool ran = list_->execute();
    if (ran)
      *variable_ = list_->last_formula_result();
    if (valid)
      *valid = ran;
    return variable_;
  }

private:
  Actions* list_;
};
