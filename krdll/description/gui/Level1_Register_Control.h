#pragma once

#include "krdll/description/actions/Actions.h"
#include "krdll/description/gui/Control.h"

// "level1_register": a raw register read/write panel. Its "actions" children
// are the read list (id "read") and the write list (id "write"); the host
// record's Action says which one a change runs.
class Level1_Register_Control : public Control {
public:
  Level1_Register_Control(Root* root, std::uint32_t tab_index, std::uint32_t control_index);

  bool parse_attributes(const char* name, const char** attributes) override;
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  // A read reports the control itself with what the read list stored; a
  // write does not.
  bool apply_definition(const KrControlDefinition* host) override;

private:
  bool run(Actions& list, const char* none_text, const char* failed_text);

  Actions read_list_;
};
