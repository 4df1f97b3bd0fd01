#pragma once

#include "krdll/description/actions/Action.h"

#include <string>

class Seq;

// "action_exec_seq": sets values of a sequence's commands (pairs named
// command:value) and runs the sequence, a "seq" or a "fast_spi" block.
class Action_Exec_Seq : public Action {
public:
  using Action::Action;

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  bool execute() override;

private:
  bool apply_pair(Seq& seq, const std::string& name, const std::string& text);

  std::string seq_name_;
};
