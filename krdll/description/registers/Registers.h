#pragma once

#include "krdll/description/tree/Element.h"
#include "krdll/description/registers/Register.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The description's registers ("registers"), by id in byte order.
class Registers : public Element {
public:
  using Element::Element;

  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // With report set, a miss is logged.
  Register* find_register(const std::string& id, bool report);
  // The first register, in id order, at that address.
  Register* find_register_by_address(std::uint32_t address);
  // Refreshes every register in id order; false at the first failure.
  bool refresh();

private:
  std::map<std::string, std::unique_ptr<Register>> registers_;
  // Later registers with an id already taken: read, but never found.
  std::vector<std::unique_ptr<Register>> shadowed_;
};
