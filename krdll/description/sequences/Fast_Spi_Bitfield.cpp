/*
 * Converts between a number and the levels of one port line over the steps of a fast-SPI block.
 * Parsing fixes the line, direction, first step and width; the owning block later supplies the
 * buffer, which is the packet for tx and the reply otherwise. set and get look up the port bit on
 * each call, so they follow a change of SPI set or pin table. They touch or test only that bit,
 * which lets bitfields on different lines share the same steps.
 */
#include "krdll/description/sequences/Fast_Spi_Bitfield.h"

#include "krdll/description/tree/Attribute_Values.h"
#include "krdll/description/values/C_Number.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/board/Pin_Lines.h"
#include "krdll/description/board/Pins.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

Fast_Spi_Bitfield::Fast_Spi_Bitfield(Root* root, const unsigned char* spi_set_id)
    : Field_Bitfield(root), spi_set_id_(spi_set_id) {}

bool Fast_Spi_Bitfield::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    const char* key = attribute[0];
    const char* value = attribute[1];
    if (std::strcmp(key, "id") == 0) {
      id_ = value;
    } else if (std::strcmp(key, "ofs") == 0) {
      offset_ = static_cast<unsigned char>(c_strtol(value));
    } else if (std::strcmp(key, "msb_first") == 0) {
      // The value is always drawn most significant bit first.
    } else if (std::strcmp(key, "tx") == 0) {
      tx_ = flag_attribute(value) ? 1 : 0;
      tx_given_ = true;
    } else if (std::strcmp(key, "line_id") == 0) {
      int line = 0;
      if (!pin_line_id(value, line)) {
        xml_log() << *this << "line unknown:" << value << '\n';
        return false;
      }
      line_id_ = static_cast<unsigned char>(line);
    } else if (!parse_attribute(key, value)) {
      xml_log() << *this << "Unknown attribute:" << key << '\n';
      return false;
    }
  }
  // 0 is a real direction, so a separate flag tells whether tx was given.
  if (!tx_given_) {
    xml_log() << *this << "tx not set" << '\n';
    return false;
  }
  // 255 marks an offset that was not given and so cannot serve as a real one; line_id uses the
  // same marker.
  if (offset_ == 255) {
    xml_log() << *this << "ofs not set" << '\n';
    return false;
  }
  if (line_id_ == 255) {
    xml_log() << *this << "line_id not set" << '\n';
    return false;
  }
  // set and get shift by up to num_bits_ - 1, which must stay below 32 to be defined.
  if (num_bits_ < 0 || num_bits_ > 32) {
    xml_log() << *this << "bit range invalid:" << num_bits_ << '\n';
    return false;
  }
  return true;
}

std::uint8_t Fast_Spi_Bitfield::line_mask() const {
  const Line* line = root_->pins()->line_at(pin_slot_index(line_id_, *spi_set_id_));
  // A port byte has bits 0 to 7 only. For a line outside them the mask is 0, with which set
  // changes no step and get reads 0.
  if (!line || line->bit() < 0 || line->bit() > 7)
    return 0;
  return static_cast<std::uint8_t>(1u << line->bit());
}

bool Fast_Spi_Bitfield::set(const std::uint32_t& value) {
  if (!has_buffer())
    return false;
  const std::uint8_t mask = line_mask();
  // Width 3, ofs 4 and value 6 (binary 110) raise the line in steps 4 to 7 and lower it in steps 8
  // and 9. Value bits above the width are ignored.
  for (int i = 0; i < num_bits_; ++i) {
    std::uint8_t* step = buffer_ + offset_ + 2 * i;
    if ((value >> (num_bits_ - 1 - i)) & 1u) {
      step[0] |= mask;
      step[1] |= mask;
    } else {
      step[0] &= static_cast<std::uint8_t>(~mask);
      step[1] &= static_cast<std::uint8_t>(~mask);
    }
  }
  return true;
}

std::uint32_t* Fast_Spi_Bitfield::get(bool* valid) {
  // Without a buffer the caller still gets a usable pointer, but to the previous value and marked
  // as not valid.
  if (!has_buffer()) {
    if (valid)
      *valid = false;
    return &value_;
  }
  const std::uint8_t mask = line_mask();
  std::uint32_t value = 0;
  // Samples only the first step of each pair. With width 3 and ofs 4 it reads steps 4, 6 and 8,
  // and the levels 1, 0, 1 give 5.
  for (int i = 0; i < num_bits_; ++i)
    if (buffer_[offset_ + 2 * i] & mask)
      value |= 1u << (num_bits_ - 1 - i);
  value_ = value;
  if (valid)
    *valid = true;
  return &value_;
}

void Fast_Spi_Bitfield::dump(std::ostream& out) const {
  Element::dump(out);
  write_indent(out);
  out << "ofs:" << int(offset_) << ' ';
  Basic_Val_Type<std::uint32_t>::print(out);
  out << '\n';
  Bitfield::dump(out);
}

void Fast_Spi_Bitfield::print(std::ostream& out) const { dump(out); }
