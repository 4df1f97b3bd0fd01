#pragma once

#include "krdll/description/tree/Element.h"

#include <string>

// One entry of a name exception list (element "exception"): conditions on
// the board, its parts and its DUT, and the name to use when all of them
// hold. Every text is kept in lower case; an empty one is no condition.
class Name_Exception : public Element {
public:
  using Element::Element;

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // nick, CPU, FPGA and DUT must equal the given texts, the three conditions
  // occur in theirs; the given texts are compared in lower case.
  bool matches(const std::string& nick, const std::string& cpu, const std::string& fpga, const std::string& dut,
               const std::string& dut_full_name, const std::string& board_desc,
               const std::string& dut_eeprom_image_field) const;

  const std::string& override_name() const { return override_; }
  bool use_dut_name() const { return use_dut_name_; }

private:
  std::string nick_;
  std::string cpu_;
  std::string fpga_;
  std::string dut_;
  std::string dut_full_name_condition_;
  std::string board_desc_condition_;
  std::string dut_eeprom_image_field_condition_;
  std::string override_;
  bool use_dut_name_ = false;
};
