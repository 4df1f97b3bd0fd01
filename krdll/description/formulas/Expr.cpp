/*
 * Collects an expression's text without white space and hands it to the formula's shared parser on
 * each evaluation.
 */
#include "krdll/description/formulas/Expr.h"

#include "krdll/description/tree/Dump_Indent.h"

namespace {

bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

} // namespace

// Appends, because an XML parser may deliver one text in several pieces.
void Expr::character_data(const char* text, int length) {
  for (int i = 0; i < length; ++i)
    if (!is_white_space(text[i]))
      text_ += text[i];
}

void Expr::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  out << "expr:" << text_ << '\n';
}

double Expr::evaluate() {
  parser_->SetExpr(text_);
  return parser_->Eval();
}
