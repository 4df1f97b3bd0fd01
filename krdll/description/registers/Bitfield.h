#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// A named bit range: of a register's value (Reg_Bitfield) or of a command's
// buffer (Field_Bitfield, Fast_Spi_Bitfield).
class Bitfield {
public:
  virtual ~Bitfield() = default;

  // Reads display_name, start_bit and num_bits; any other attribute is
  // logged and refused.
  virtual bool parse_attribute(const char* name, const char* value);
  virtual void dump(std::ostream& out) const;

  int start_bit() const { return start_bit_; }
  int num_bits() const { return num_bits_; }
  // All ones for 32 bits, else the low num_bits bits.
  std::uint32_t mask() const;

protected:
  void write_bitfield_line(std::ostream& out) const;

  std::string display_name_;
  int start_bit_ = 0;
  int num_bits_ = 0;
};
