#pragma once

#include "krdll/description/actions/Actions.h"
#include "krdll/description/values/Base_Val_Type_Container.h"
#include "krdll/description/values/Custom_Actions_Val.h"
#include "krdll/description/tree/Element.h"
#include "krdll/description/gui/Gui_Field.h"
#include "krdll/api/krdll_defs.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A control of a register-panel tab. Its definition record, which the host
// reads, is filled through named typed values whose texts come from the
// element's attributes; "actions" run when the host changes the control and
// "value_calc" computes the value of the same name. A value that changes
// marks the control for the next report to the host, unless the control is
// itself running a host change: the control the host changed is never
// reported back.
class Control : public Element, public Base_Val_Type_Container {
public:
  Control(Root* root, KrRegisterControl type, std::uint32_t tab_index, std::uint32_t control_index);

  // "actions" and "value_calc".
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // Every value in name order; false at the first failure.
  virtual bool refresh();
  // Takes the host's record and runs the change.
  virtual bool apply_definition(const KrControlDefinition* host);

  // Runs the actions, refreshes the description and reports the other
  // controls that changed; both flags end cleared.
  bool changed();
  // Reports the record through the root's GUI callback when the control
  // changed; the flag is cleared whatever the result.
  bool notify_host();

  Base_Val_Type* find_value(const std::string& name) override;
  const KrControlDefinition& definition() const { return record_; }

protected:
  // A value of the record bound to member, in creation order.
  template <typename T> void add(const char* name, T* member);
  void add_value(const char* name, std::unique_ptr<Base_Val_Type> value, Gui_Field* field);
  // The attributes, value_calc's entry added at the end.
  bool parse_common_attributes(const char** attributes);
  // Every value of the kind, in creation order, from the host's record.
  void take_fields(const KrControlDefinition& host);
  static void mark_changed(void* control);

  // Clears both flags when a change ends, however it ends: an action may
  // throw an expression-parser error, and a flag left set would keep the
  // control's later changes from the host.
  struct Change_Scope {
    Control& control;
    ~Change_Scope() {
      control.in_change_ = 0;
      control.changed_ = 0;
    }
  };

  KrControlDefinition record_{};
  std::map<std::string, Base_Val_Type*> values_;
  Actions actions_;
  unsigned char changed_ = 0;
  std::uint32_t tab_index_;
  std::uint32_t control_index_;
  unsigned char in_change_ = 0;

private:
  std::vector<std::unique_ptr<Base_Val_Type>> owned_;
  std::vector<Gui_Field*> fields_;
  Actions value_calc_;
  double value_calc_value_ = 0;
  Custom_Actions_Val value_calc_val_;
};
