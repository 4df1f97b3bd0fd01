#pragma once

#include "krdll/description/values/Basic_Val_Type.h"
#include "krdll/description/registers/Bitfield.h"
#include "krdll/description/commands/Field.h"

#include <cstdint>

// A bit range of a command's buffer ("bitfield" in a read or write command):
// buffer bit k is bit k mod 8 of byte k div 8. Setting it changes the packet
// to be sent; reading it decodes the bytes last received.
class Field_Bitfield : public Bitfield, public Field, public Basic_Val_Type<std::uint32_t> {
public:
  explicit Field_Bitfield(Root* root);

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  void print(std::ostream& out) const override;
  std::int64_t extent_bytes() const override { return (std::int64_t{start_bit_} + num_bits_ + 7) / 8; }

  // Encodes the value into the buffer bits; the bound value stays.
  bool set(const std::uint32_t& value) override;
  std::uint32_t* get(bool* valid) override;

protected:
  // The value bit that buffer bit start_bit + i carries.
  int value_bit(int i) const { return msb_first_ ? num_bits_ - 1 - i : i; }

  unsigned char msb_first_ = 0;
  std::uint32_t value_ = 0;
};
