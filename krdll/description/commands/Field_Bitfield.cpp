/*
 * Moves a number of up to 32 bits in and out of a run of single bits in the command's buffer, one
 * bit at a time, so the range may start inside a byte and cross byte borders. Parsing fixes the
 * range and the bit order; set and get then both go through value_bit, so they agree on which
 * buffer bit carries which value bit.
 */
#include "krdll/description/commands/Field_Bitfield.h"

#include "krdll/description/tree/Attribute_Values.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

Field_Bitfield::Field_Bitfield(Root* root) : Field(root), Basic_Val_Type<std::uint32_t>(&value_) {}

bool Field_Bitfield::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "id") == 0) {
      id_ = attribute[1];
    } else if (std::strcmp(attribute[0], "msb_first") == 0) {
      msb_first_ = flag_attribute(attribute[1]) ? 1 : 0;
    } else if (std::strcmp(attribute[0], "tx") == 0) {
      // Accepted for symmetry with the fast-SPI bitfields; the command decides the buffer.
    } else if (!parse_attribute(attribute[0], attribute[1])) {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
  }
  // The value has 32 bits.
  if (start_bit_ < 0 || num_bits_ < 0 || num_bits_ > 32) {
    xml_log() << *this << "bit range invalid:" << start_bit_ << "," << num_bits_ << '\n';
    return false;
  }
  return true;
}

// Touches only the bits of the range; value bits from num_bits_ upward are dropped. With start 6,
// 4 bits and msb_first 0, the value 5 sets bit 6 and clears bit 7 of byte 0, then sets bit 0 and
// clears bit 1 of byte 1.
bool Field_Bitfield::set(const std::uint32_t& value) {
  if (!has_buffer())
    return false;
  for (int i = 0; i < num_bits_; ++i) {
    const int k = start_bit_ + i;
    const auto bit = static_cast<std::uint8_t>(1u << (k % 8));
    if ((value >> value_bit(i)) & 1u)
      buffer_[k / 8] |= bit;
    else
      buffer_[k / 8] &= static_cast<std::uint8_t>(~bit);
  }
  return true;
}

// Without a buffer the last decoded value is returned and marked invalid; valid itself may be
// null.
std::uint32_t* Field_Bitfield::get(bool* valid) {
  if (!has_buffer()) {
    if (valid)
      *valid = false;
    return &value_;
  }
  std::uint32_t value = 0;
  for (int i = 0; i < num_bits_; ++i) {
    const int k = start_bit_ + i;
    if (buffer_[k / 8] & (1u << (k % 8)))
      value |= 1u << value_bit(i);
  }
  value_ = value;
  if (valid)
    *valid = true;
  return &value_;
}

void Field_Bitfield::dump(std::ostream& out) const {
  Element::dump(out);
  write_indent(out);
  out << "msb_first:" << static_cast<int>(msb_first_) << ' ';
  Basic_Val_Type<std::uint32_t>::print(out);
  out << '\n';
  Bitfield::dump(out);
}

void Field_Bitfield::print(std::ostream& out) const { dump(out); }
