#pragma once

#include "krdll/description/formulas/Expr.h"
#include "krdll/description/formulas/Formula_Element.h"

#include <memory>
#include <vector>

// The expressions of one formula ("exprs"), in document order.
class Exprs : public Formula_Element {
public:
  using Formula_Element::Formula_Element;

  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // Every expression in order; the last one's value, 0.0 when there is none.
  double evaluate();

private:
  std::vector<std::unique_ptr<Expr>> exprs_;
};
