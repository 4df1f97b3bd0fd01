#pragma once

#include "boardlib/description/Base_Val_Type_Container.h"
#include "boardlib/description/Element.h"

// A control of a register-panel tab; its kinds own the named typed values
// (value, caption, hint, enabled …) that references reach.
class Control : public Element, public Base_Val_Type_Container {
public:
  using Element::Element;

  Base_Val_Type* find_value(const std::string& name) override;
};
