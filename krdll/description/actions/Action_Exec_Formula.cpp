/*
 * Looks up a formula by name at each run, sets its variables from the pairs and evaluates it. The
 * formula's variables become the target of update_vals, which has to succeed before evaluate.
 */
#include "krdll/description/actions/Action_Exec_Formula.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

bool Action_Exec_Formula::parse_attributes(const char* name, const char** attributes) {
  Action::parse_attributes(name, attributes);
  read_pairs(attributes, "formula", formula_name_);
  if (formula_name_.empty()) {
    xml_log() << *this << "Unknown formula" << '\n';
    return false;
  }
  return true;
}

void Action_Exec_Formula::dump(std::ostream& out) const {
  Action::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  out << "formula_name=" << formula_name_ << '\n';
}

bool Action_Exec_Formula::execute() {
  if (!condition())
    return true;
  Formula* formula = root_->formulas()->find_formula(formula_name_, true);
  if (!formula) {
    xml_log() << *this << "formula not found:" << formula_name_ << '\n';
    return false;
  }
  // Checked before vars() is used as the target; a formula without variables is an error even when
  // there are no pairs to set.
  if (!formula->has_vars()) {
    xml_log() << *this << "no vars" << '\n';
    return false;
  }
  target_ = formula->vars();
  if (!update_vals()) {
    xml_log() << *this << "update_vals failed:" << formula_name_ << '\n';
    return false;
  }
  // A run skipped by its condition also returns true but leaves the earlier result.
  result_ = formula->evaluate();
  return true;
}
