#pragma once

#include "boardlib/description/Base_Val_Type_Container.h"
#include "boardlib/description/Element.h"

// One way of capturing samples, with its named values.
class Capture_Configuration : public Element, public Base_Val_Type_Container {
public:
  using Element::Element;

  Base_Val_Type* find_value(const std::string& name) override;
};
