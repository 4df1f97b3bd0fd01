#pragma once

#include "krdll/description/actions/Action.h"
#include "krdll/description/tree/Raw_Data.h"

#include <memory>
#include <string>

// "action_set_seq_array": loads the byte list of its "raw_data" child into
// a byte-array field of a sequence command; a later "action_exec_seq" sends
// the sequence.
class Action_Set_Seq_Array : public Action {
public:
  using Action::Action;

  bool parse_attributes(const char* name, const char** attributes) override;
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  bool execute() override;

private:
  std::string seq_name_;
  std::string cmd_name_;
  std::string array_name_;
  std::unique_ptr<Raw_Data> raw_data_;
  int array_size_ = 0;
};
