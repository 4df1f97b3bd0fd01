#pragma once

#include "krdll/description/commands/Field_Bitfield.h"

#include <cstdint>

// A value drawn on one line of a fast-SPI block ("fast_spi_bitfield"): bit
// n-1-i of the value lives in steps ofs + 2i and ofs + 2i + 1, as the level
// of the line within each step's port byte. Writing draws the waveform into
// the packet; reading samples the line in the reply.
class Fast_Spi_Bitfield : public Field_Bitfield {
public:
  Fast_Spi_Bitfield(Root* root, const unsigned char* spi_set_id);

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  void print(std::ostream& out) const override;
  // The steps the value spans.
  std::int64_t extent_bytes() const override { return offset_ + 2 * std::int64_t{num_bits_}; }

  bool set(const std::uint32_t& value) override;
  std::uint32_t* get(bool* valid) override;

  // The port bit of the line in its SPI set, from the current pin table; 0
  // when the table has no such line.
  std::uint8_t line_mask() const;
  bool tx() const { return tx_ != 0; }

private:
  unsigned char line_id_ = 255;
  unsigned char offset_ = 255;
  unsigned char tx_ = 0;
  bool tx_given_ = false;
  const unsigned char* spi_set_id_;
};
