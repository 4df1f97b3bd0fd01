/*
 * Sets up one formula's parser and routes the two child elements to members that share it. While
 * the document is read, the variables are bound to the parser and the expression texts are
 * collected. Evaluating runs those texts, which write straight into the variables' doubles, and
 * only then brings the variables' own texts into line.
 */
#include "krdll/description/formulas/Formula.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/formulas/Formula_Functions.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

// The base class gets null because the parser does not exist yet. own_parser_ is declared before
// exprs_ and vars_, so it is built before they take its address and destroyed after them.
Formula::Formula(Root* root)
    : Formula_Element(root, nullptr), own_parser_(std::make_unique<mu::Parser>()), exprs_(root, own_parser_.get()),
      vars_(root, own_parser_.get()) {
  parser_ = own_parser_.get();
  parser_->AddValIdent(formula_hex_value);
  parser_->DefineFun("mod", formula_mod, false);
  parser_->DefineFun("rsh", formula_rsh, false);
  parser_->DefineFun("lsh", formula_lsh, false);
  // Descriptions combine conditions with the word operators; this parser
  // only knows the symbolic ones.
  parser_->DefineOprt("and", formula_and, mu::prLAND);
  parser_->DefineOprt("or", formula_or, mu::prLOR);
  // Shares the precedence of "or", so both bind more loosely than "and".
  parser_->DefineOprt("xor", formula_xor, mu::prLOR);
}

bool Formula::parse_attributes(const char* name, const char** attributes) {
  return parse_id_attribute(name, attributes);
}

Element* Formula::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "vars") == 0) {
    has_vars_ = true;
    vars_.Element::parse_attributes(name, attributes);
    return &vars_;
  }
  if (std::strcmp(name, "exprs") == 0) {
    exprs_.Element::parse_attributes(name, attributes);
    return &exprs_;
  }
  xml_log() << *this << "Unknown element:" << name << '\n';
  root_->stop_parser();
  return nullptr;
}

void Formula::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  vars_.dump(out);
  exprs_.dump(out);
}

double Formula::evaluate() {
  const double value = exprs_.evaluate();
  vars_.update_texts();
  return value;
}
