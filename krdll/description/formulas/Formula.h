#pragma once

#include "krdll/description/formulas/Exprs.h"
#include "krdll/description/formulas/Formula_Element.h"
#include "krdll/description/formulas/Vars.h"

#include <muParser.h>

#include <memory>

// A named formula ("formula"): expressions over its own variables, parsed and
// evaluated by its own expression parser, which knows the functions mod, rsh
// and lsh from the start.
class Formula : public Formula_Element {
public:
  explicit Formula(Root* root);

  bool parse_attributes(const char* name, const char** attributes) override;
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // Evaluates every expression in order, then rewrites the variables' texts
  // from their values; the last expression's value (0.0 without any). The
  // parser's error is thrown to the caller.
  double evaluate();

  Vars* vars() { return &vars_; }
  // True once a "vars" element was read.
  bool has_vars() const { return has_vars_; }
  mu::Parser* parser() { return parser_; }

private:
  std::unique_ptr<mu::Parser> own_parser_;
  Exprs exprs_;
  Vars vars_;
  bool has_vars_ = false;
};
