/*
 * Holds what bitfields have in common: it reads the name, start and width, turns the width into a
 * mask and prints all three. The numbers are stored as read, without a range check, so a class
 * that shifts by them has to check them itself.
 */
#include "krdll/description/registers/Bitfield.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

bool Bitfield::parse_attribute(const char* name, const char* value) {
  if (std::strcmp(name, "display_name") == 0) {
    display_name_ = value;
  } else if (std::strcmp(name, "start_bit") == 0) {
    start_bit_ = static_cast<int>(c_strtol32(value));
  } else if (std::strcmp(name, "num_bits") == 0) {
    num_bits_ = static_cast<int>(c_strtol32(value));
  } else {
    Debug_Log_Line log = xml_log();
    write_bitfield_line(log);
    log << "Attribute not recognized:" << name << '\n';
    return false;
  }
  return true;
}

std::uint32_t Bitfield::mask() const {
  // Shifting a 32-bit one by 32 is undefined, so the full width is handled apart. A width of 5
  // gives (1 << 5) - 1 = 0x1F.
  if (num_bits_ >= 32)
    return 0xFFFFFFFFu;
  if (num_bits_ <= 0)
    return 0;
  return (1u << num_bits_) - 1;
}

void Bitfield::write_bitfield_line(std::ostream& out) const {
  out << "bitfield: display_name:" << display_name_ << " start_bit:" << start_bit_ << " num_bits:" << num_bits_;
}

void Bitfield::dump(std::ostream& out) const {
  write_indent(out);
  write_bitfield_line(out);
  out << '\n';
}
