#pragma once

#include "krdll/description/tree/Element.h"

#include <string>

// A DUT board of the catalogue (element "dut").
class Dut_Property : public Element {
public:
  using Element::Element;

  bool parse_attributes(const char* name, const char** attributes) override;

  const std::string& name() const { return dut_name_; }
  bool clock_check() const { return clock_check_; }

private:
  bool clock_check_ = true;
  std::string dut_name_;
};
