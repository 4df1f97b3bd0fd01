/*
 * Makes a formula's variables both an element of the description and a container that can be asked
 * for a value by name.
 */
#pragma once

#include "boardlib/description/Base_Val_Type_Container.h"
#include "boardlib/description/Formula_Element.h"

// The variables of one formula.
class Vars : public Formula_Element, public Base_Val_Type_Container {
public:
  using Formula_Element::Formula_Element;

  Base_Val_Type* find_value(const std::string& name) override;
};
