#pragma once

#include "krdll/description/actions/Action.h"
#include "krdll/description/tree/Element.h"

#include <memory>
#include <vector>

// An ordered list of actions ("boot_seq", "calc_clk_freq", a general access
// method, a capture stage, a control's "actions" or "value_calc"). It runs
// its actions in document order and stops at the first that fails.
class Actions : public Element {
public:
  using Element::Element;

  // Only "id".
  bool parse_attributes(const char* name, const char** attributes) override;
  // One of the action kinds; anything else stops the parse.
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // True when every action succeeded; an empty list succeeds. A failure is
  // logged with the failing action's dump.
  virtual bool execute();

  int action_count() const { return static_cast<int>(actions_.size()); }
  // The result kept by the list's last formula action; 0.0 without one.
  double last_formula_result() const;

private:
  std::vector<std::unique_ptr<Action>> actions_;
};
