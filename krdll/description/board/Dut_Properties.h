#pragma once

#include "krdll/description/board/Dut_Property.h"
#include "krdll/description/tree/Element.h"

#include <memory>
#include <string>
#include <vector>

// The DUT boards of the catalogue (element "dut_properties"), in document
// order.
class Dut_Properties : public Element {
public:
  using Element::Element;

  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // The first entry whose name occurs in the lower-cased name; throws
  // Dut_Unknown when none does.
  Dut_Property* find_dut_property(const std::string& name) const;

private:
  std::vector<std::unique_ptr<Dut_Property>> duts_;
};
