#pragma once

#include "krdll/description/formulas/Formula_Element.h"

#include <string>

// One expression of a formula ("expr"); white space in its text is dropped.
class Expr : public Formula_Element {
public:
  using Formula_Element::Formula_Element;

  void character_data(const char* text, int length) override;
  void dump(std::ostream& out) const override;

  // Parses the text anew and evaluates it; throws the parser's error.
  double evaluate();
  const std::string& text() const { return text_; }

private:
  std::string text_;
};
