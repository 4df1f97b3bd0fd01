/*
 * Presents a bit range of a register as a value of its own. The register holds the real bits: get
 * extracts them afresh and set merges into them, while value_ is only a working copy whose address
 * get hands out. Parsing takes the id, leaves other attributes to Bitfield, and then checks the
 * range that the shifts in both methods rely on.
 */
#include "krdll/description/registers/Reg_Bitfield.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/registers/Register.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

Reg_Bitfield::Reg_Bitfield(Root* root, Register* owner)
    : Element(root), Basic_Val_Type<std::uint32_t>(&value_), owner_(owner) {}

bool Reg_Bitfield::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "id") == 0) {
      id_ = attribute[1];
    } else if (!parse_attribute(attribute[0], attribute[1])) {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
  }
  // The register's value has 32 bits; a range beyond them has no meaning.
  if (start_bit_ < 0 || num_bits_ < 0 || num_bits_ > 32 || start_bit_ > 32 - num_bits_) {
    xml_log() << *this << "bit range out of register:" << start_bit_ << "," << num_bits_ << '\n';
    return false;
  }
  return true;
}

bool Reg_Bitfield::set(const std::uint32_t& value) {
  // With start 4 and width 3, m is 7: setting 9 keeps 1, clears register bits 4 to 6 and then sets
  // bit 4.
  const std::uint32_t m = mask();
  value_ = value & m;
  // A zero-width field may start at 32, and a shift by 32 is undefined, so an empty field leaves
  // the register alone.
  if (num_bits_ > 0)
    owner_->set_value((value_ << start_bit_) | (owner_->value() & ~(m << start_bit_)));
  return true;
}

std::uint32_t* Reg_Bitfield::get(bool* valid) {
  value_ = num_bits_ > 0 ? (owner_->value() >> start_bit_) & mask() : 0;
  if (valid)
    *valid = true;
  return &value_;
}

void Reg_Bitfield::dump(std::ostream& out) const {
  Element::dump(out);
  write_indent(out);
  // Prints the copy from the last get or set, which may differ from the register's present bits.
  out << "val:" << value_ << '\n';
  Bitfield::dump(out);
}

void Reg_Bitfield::print(std::ostream& out) const { dump(out); }
