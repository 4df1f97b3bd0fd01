#pragma once

#include "boardlib/description/Element.h"

// Base of the formula elements; they behave as plain elements.
class Formula_Element : public Element {
public:
  using Element::Element;
};
