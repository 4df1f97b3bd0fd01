#pragma once

#include "krdll/description/commands/Cmd.h"

#include <cstdint>
#include <ostream>

// What the three SPI kinds share: their "num_bits" and "mode" attributes and
// the item header [id, mode, bits].
class Spi_Item {
public:
  Cmd::Attribute parse(const Element& cmd, const char* name, const char* value);
  // The bytes a value of num_bits bits takes.
  int data_size() const { return (num_bits_ + 7) / 8; }
  void write(std::uint8_t* tx, std::uint8_t item_id) const;
  void dump(std::ostream& out, const std::uint8_t* tx) const;

private:
  unsigned char num_bits_ = 0;
  unsigned char mode_ = 0;
};
