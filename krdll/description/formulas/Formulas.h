#pragma once

#include "krdll/description/tree/Element.h"
#include "krdll/description/formulas/Formula.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The formulas of a description ("formulas"), by id in byte order.
class Formulas : public Element {
public:
  using Function = double (*)(double, double, double);

  using Element::Element;

  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // The formula of that id, or null (logged when report is set).
  Formula* find_formula(const std::string& id, bool report);
  // Refreshes every formula's variables in id order; false at the first
  // failure.
  bool refresh();
  // Makes a function of three arguments known to every formula's parser.
  void define_fun(const std::string& name, Function function);

private:
  std::map<std::string, std::unique_ptr<Formula>> formulas_;
  // Later formulas of an id already taken: read, but never found.
  std::vector<std::unique_ptr<Formula>> shadowed_;
};
