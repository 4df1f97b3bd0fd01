/*
 * Parses one board entry and builds the key it is stored under. Attributes are matched against
 * three tables, one per value type, that point at the members to fill. Members whose attribute is
 * absent keep their defaults, so only the VID, PID and nickname are required.
 */
#include "krdll/description/board/Board_Property.h"

#include "krdll/description/tree/Attribute_Values.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstdio>
#include <cstring>
#include <utility>

std::uint64_t Board_Property::board_key(std::int32_t vid, std::int32_t pid, std::int32_t did) {
  // Widened before shifting because the VID moves up 33 bits in all, past the end of a 32-bit
  // integer.
  const auto wide = [](std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(v)); };
  // VID 1, PID 2, DID 3 give 0x10002, shifted 0x200040000, and finally 0x200040003. The parts stay
  // apart only while VID and PID fit 16 bits and the DID 17.
  return ((wide(vid) << 16 | wide(pid)) << 17) | wide(did);
}

bool Board_Property::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  // A new attribute needs a row in the table of its type; a name found in none of the three fails
  // the parse.
  const std::pair<const char*, std::int32_t*> integers[] = {{"vid", &vid_},
                                                            {"pid", &pid_},
                                                            {"did", &did_},
                                                            {"cyp_eeprom_dev_addr", &cyp_eeprom_dev_addr_},
                                                            {"cyp_eeprom_addr_width", &cyp_eeprom_addr_width_},
                                                            {"dut_eeprom_dev_addr", &dut_eeprom_dev_addr_},
                                                            {"dut_eeprom_addr_width", &dut_eeprom_addr_width_},
                                                            {"fpga_programmer", &fpga_programmer_}};
  const std::pair<const char*, std::string*> texts[] = {
      {"nick", &nick_},          {"friendly_name", &friendly_name_},   {"cpu", &cpu_},
      {"fpga", &fpga_},          {"replace_prefix", &replace_prefix_}, {"duts", &duts_},
      {"dut_descs", &dut_descs_}};
  const std::pair<const char*, bool*> flags[] = {{"replace", &replace_},
                                                 {"fmc_eeprom", &fmc_eeprom_},
                                                 {"enable_unpacker_param_adjust", &enable_unpacker_param_adjust_}};
  // Presence is tracked apart from the value, because 0 is also the default: a VID written as 0
  // still counts as given.
  bool vid_given = false;
  bool pid_given = false;
  // The list alternates names and values and ends with a null name, hence the step of two. A null
  // list is treated as empty.
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    const char* key = attribute[0];
    const char* value = attribute[1];
    bool known = false;
    for (const auto& [field, target] : integers)
      if (std::strcmp(key, field) == 0) {
        *target = integer_attribute(value);
        known = true;
      }
    for (const auto& [field, target] : texts)
      if (std::strcmp(key, field) == 0) {
        *target = value;
        known = true;
      }
    for (const auto& [field, target] : flags)
      if (std::strcmp(key, field) == 0) {
        *target = flag_attribute(value);
        known = true;
      }
    if (!known) {
      xml_log() << *this << "Unknown attribute:" << key << '\n';
      return false;
    }
    vid_given = vid_given || std::strcmp(key, "vid") == 0;
    pid_given = pid_given || std::strcmp(key, "pid") == 0;
  }
  // The nickname needs no flag of its own: an empty one is refused just like a missing one. A
  // missing DID is accepted and leaves no_did in place.
  if (!vid_given || !pid_given || nick_.empty()) {
    xml_log() << *this << ": attribute missing" << '\n';
    return false;
  }
  return true;
}

void Board_Property::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  char ids[64];
  // The DID gets five hex digits because no_did prints as 10000. Even with eight digits for each
  // id the text takes 38 characters, well within the buffer.
  std::snprintf(ids, sizeof ids, "VID:%04x PID:%04x DID:%05x", static_cast<unsigned>(vid_), static_cast<unsigned>(pid_),
                static_cast<unsigned>(did_));
  out << ids << " nickname:" << nick_ << " cpu:" << cpu_ << " fpga:" << fpga_
      << " fmc:" << (fmc_eeprom_ ? "TRUE" : "FALSE") << '\n';
}
