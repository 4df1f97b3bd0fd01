/*
 * Ties a variable element to the formula's parser: the start tag supplies the id, and the end tag
 * binds that id to the variable's double.
 */
#include "krdll/description/formulas/Var.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Parse_Guard.h"

bool Var::parse_attributes(const char* name, const char** attributes) { return parse_id_attribute(name, attributes); }

bool Var::end_element(const char* name) {
  if (!Element::end_element(name))
    return false;
  parse_guarded(*this, [this] {
    // This parser would let a variable hide a function of the same name.
    if (parser_->GetFunDef().count(id_))
      throw mu::Parser::exception_type(mu::ecNAME_CONFLICT, id_);
    // The parser keeps this address and assigns through it, so the variable must stay in place
    // while expressions are evaluated.
    parser_->DefineVar(id_, &value_);
  });
  return true;
}

void Var::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  out << "val:" << value_ << '\n';
}
