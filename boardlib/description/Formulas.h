#pragma once

#include "boardlib/description/Element.h"
#include "boardlib/description/Formula.h"

#include <memory>
#include <string>
#include <vector>

// The formulas of a description (element "formulas").
class Formulas : public Element {
public:
  using Function = double (*)(double, double, double);

  using Element::Element;

  // The formula of that name, or null (logged when report is set).
  Formula* find_formula(const std::string& name, bool report);
  // Refreshes every formula; false at the first failure.
  bool refresh();
  // Makes the function available to every formula's expressions.
  void define_fun(const std::string& name, Function function);

private:
  std::vector<std::unique_ptr<Formula>> formulas_;
};
