#pragma once

#include "krdll/description/values/Base_Val_Type_Container.h"
#include "krdll/description/formulas/Formula_Element.h"
#include "krdll/description/formulas/Var.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The variables of one formula ("vars"), by id in byte order.
class Vars : public Formula_Element, public Base_Val_Type_Container {
public:
  using Formula_Element::Formula_Element;

  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  // Every variable's text becomes its double; false at the first failure.
  virtual bool refresh();
  // Every variable's text becomes its formatted double ("%f").
  void update_texts();

  // A miss is logged.
  Base_Val_Type* find_value(const std::string& name) override;

private:
  // A later variable of an id already taken is the one the parser binds, so
  // it replaces the earlier one here too; both stay alive.
  std::map<std::string, Var*> vars_;
  std::vector<std::unique_ptr<Var>> owned_;
};
