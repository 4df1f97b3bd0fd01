#pragma once

#include "krdll/description/actions/Action.h"
#include "krdll/description/values/Basic_Val_Type.h"

#include <cstdint>

// "action_enable_triggered_capture": switches the board's triggered capture
// on (the "on" value is 1) or off (any other value).
class Action_Enable_Triggered_Capture : public Action {
public:
  explicit Action_Enable_Triggered_Capture(Root* root);

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  bool execute() override;

private:
  std::uint32_t on_ = 0;
  Basic_Val_Type<std::uint32_t> on_value_;
};
