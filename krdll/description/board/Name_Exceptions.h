#pragma once

#include "krdll/description/tree/Element.h"
#include "krdll/description/board/Name_Exception.h"

#include <memory>
#include <string>
#include <vector>

// A list of name exceptions, in document order.
class Name_Exceptions : public Element {
public:
  using Element::Element;

  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // The override of the first matching entry; empty when none matches.
  std::string first_match(const std::string& nick, const std::string& cpu, const std::string& fpga,
                          const std::string& dut, const std::string& dut_full_name, const std::string& board_desc,
                          const std::string& dut_eeprom_image_field) const;

private:
  std::vector<std::unique_ptr<Name_Exception>> exceptions_;
};
