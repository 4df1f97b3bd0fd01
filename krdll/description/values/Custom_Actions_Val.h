#pragma once

#include "krdll/description/actions/Actions.h"
#include "krdll/description/values/Basic_Val_Type.h"

// A control's computed value ("value_calc"): reading it runs the control's
// value_calc list and takes the result of the list's last formula. Its text
// cannot be set.
class Custom_Actions_Val : public Basic_Val_Type<double> {
public:
  Custom_Actions_Val(double* variable, Actions* list) : Basic_Val_Type<double>(variable), list_(list) {}

  void set_text(const std::string&) override {}

  // Invalid when the list fails, and when the list itself reads the value
  // again: that read would run the list without end.
  double* get(bool* valid) override {
    *variable_ = 0;
    bool ran = false;
    if (!running_) {
      running_ = true;
      const Running_Scope scope{running_};
      ran = list_->execute();
    }
    if (ran)
      *variable_ = list_->last_formula_result();
    if (valid)
      *valid = ran;
    return variable_;
  }

private:
  struct Running_Scope {
    bool& running;
    ~Running_Scope() { running = false; }
  };

  Actions* list_;
  bool running_ = false;
};
