#pragma once

#include "krdll/description/commands/Cmd.h"

#include <cstdint>
#include <ostream>
#include <string>

// What the two I2C kinds share: their "dev_addr" and "num_bytes" attributes
// and the item header [id, device address, byte count].
class I2c_Item {
public:
  Cmd::Attribute parse(const char* name, const char* value);
  // A byte count whose low byte is 0 is refused.
  bool check(const Element& cmd) const;
  int data_size() const { return num_bytes_; }
  void write(std::uint8_t* tx, std::uint8_t item_id) const;
  void dump(std::ostream& out) const;

private:
  unsigned char dev_addr_ = 0;
  unsigned char num_bytes_ = 0;
  std::string num_bytes_text_;
};
