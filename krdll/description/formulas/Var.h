#pragma once

#include "krdll/description/values/Basic_Val_Type.h"
#include "krdll/description/formulas/Formula_Element.h"

// A formula variable ("var"): a double that the expressions read and assign
// and that other values reach as formula:variable.
class Var : public Formula_Element, public Basic_Val_Type<double> {
public:
  Var(Root* root, mu::Parser* parser) : Formula_Element(root, parser), Basic_Val_Type<double>(&value_) {}

  bool parse_attributes(const char* name, const char** attributes) override;
  // At its end tag the variable becomes known to the parser; a name the
  // parser refuses fails the load with the parser's message.
  bool end_element(const char* name) override;
  void dump(std::ostream& out) const override;

  double value() const { return value_; }

private:
  double value_ = 0.0;
};
