/*
 * Reads a formula's expressions and runs them in order on the one parser they share.
 */
#include "krdll/description/formulas/Exprs.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

Element* Exprs::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "expr") != 0) {
    xml_log() << *this << "Unknown element:" << name << '\n';
    root_->stop_parser();
    return nullptr;
  }
  auto expr = std::make_unique<Expr>(root_, parser_);
  expr->Element::parse_attributes(name, attributes);
  return exprs_.emplace_back(std::move(expr)).get();
}

void Exprs::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& expr : exprs_)
    expr->dump(out);
}

// A variable assigned by one expression is seen by the next: a=3 followed by a*2 returns 6. An
// error thrown by one skips the rest.
double Exprs::evaluate() {
  double value = 0.0;
  for (const auto& expr : exprs_)
    value = expr->evaluate();
  return value;
}
