#pragma once

#include "krdll/description/tree/Element.h"

#include <muParser.h>

// An element of one formula: it keeps the formula's expression parser.
class Formula_Element : public Element {
public:
  Formula_Element(Root* root, mu::Parser* parser) : Element(root), parser_(parser) {}

protected:
  // The attributes of "formula" and "var": only "id", which must not be
  // empty.
  bool parse_id_attribute(const char* name, const char** attributes);

  mu::Parser* parser_;
};
