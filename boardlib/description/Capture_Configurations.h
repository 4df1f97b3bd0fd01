#pragma once

#include "boardlib/description/Capture_Configuration.h"
#include "boardlib/description/Element.h"

#include <memory>
#include <string>
#include <vector>

// The capture configurations of a description (element
// "capture_configurations").
class Capture_Configurations : public Element {
public:
  using Element::Element;

  // The configuration with that id, or null (logged when report is set).
  Capture_Configuration* find(const std::string& id, bool report);
  // Refreshes every configuration; false at the first failure.
  bool refresh();

private:
  std::vector<std::unique_ptr<Capture_Configuration>> configurations_;
};
