#pragma once

#include "krdll/description/tree/Element.h"
#include "krdll/description/board/Fpga_Property.h"

#include <map>
#include <memory>
#include <string>

// The FPGA images of the catalogue (element "fpga_properties"), by name.
class Fpga_Properties : public Element {
public:
  using Element::Element;

  // An entry whose name is already present is dropped; the first one stays.
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // The entry of exactly that name; throws Fpga_Unknown when there is none.
  Fpga_Property* find_fpga_property(const std::string& name) const;

private:
  std::map<std::string, std::unique_ptr<Fpga_Property>> fpgas_;
};
