#pragma once

#include "boardlib/description/Control.h"
#include "boardlib/description/Element.h"

#include <memory>
#include <string>
#include <vector>

// One tab of the register panel with its controls.
class Tab : public Element {
public:
  using Element::Element;

  // The control with that id, or null after logging the miss.
  Control* find_control(const std::string& id);

private:
  std::vector<std::unique_ptr<Control>> controls_;
};
