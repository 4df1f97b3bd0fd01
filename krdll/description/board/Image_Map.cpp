/*
 * Routes the child elements of the image map to eight member objects and answers queries for file
 * base names. While the document is read, create_child hands each known element to the member of
 * that name, which fills itself from the attributes. Later the five public resolve methods pass
 * their own exception list and a flag for the default form to the private resolve. It depends on
 * the board properties and the lists having been read before, since it looks up the nick name
 * first and then tries the exceptions.
 */
#include "krdll/description/board/Image_Map.h"

#include "krdll/description/tree/Attribute_Values.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>
#include <utility>

Image_Map::Image_Map(Root* root)
    : Element(root), board_properties_(root), dut_properties_(root), fpga_properties_(root), cpu_exceptions_(root),
      board_exceptions_(root), fpga_exceptions_(root), register_exceptions_(root), capture_exceptions_(root) {}

// Returns a pointer to a member held by value, so the caller must not delete it and it lives as
// long as the map. An element that occurs twice gets the same member object both times.
Element* Image_Map::create_child(const char* name, const char** attributes) {
  const std::pair<const char*, Element*> members[] = {
      {"board_properties", &board_properties_},       {"dut_properties", &dut_properties_},
      {"fpga_properties", &fpga_properties_},         {"cpu_exceptions", &cpu_exceptions_},
      {"board_exceptions", &board_exceptions_},       {"fpga_exceptions", &fpga_exceptions_},
      {"register_exceptions", &register_exceptions_}, {"capture_exceptions", &capture_exceptions_}};
  for (const auto& [member_name, member] : members) {
    if (std::strcmp(name, member_name) != 0)
      continue;
    // The attributes are parsed into the member itself, so what it took in before a failure stays
    // there even though null is returned.
    if (member->parse_attributes(name, attributes))
      return member;
    xml_log() << *this << "Element invalid:" << *member << '\n';
    return nullptr;
  }
  xml_log() << *this << "Unknown element:" << name << '\n';
  return nullptr;
}

void Image_Map::dump(std::ostream& out) const {
  Element::dump(out);
  // Created after the map's own output and kept alive to the end of the method, so that it spans
  // just the members' dumps.
  Dump_Nesting nesting;
  board_properties_.dump(out);
  dut_properties_.dump(out);
  fpga_properties_.dump(out);
  cpu_exceptions_.dump(out);
  board_exceptions_.dump(out);
  fpga_exceptions_.dump(out);
  register_exceptions_.dump(out);
  capture_exceptions_.dump(out);
}

// Shared by the five public methods: exceptions is the list to consult, and part_names chooses the
// default name when no override applies.
std::string Image_Map::resolve(const Name_Exceptions& exceptions, bool part_names, std::int32_t vid, std::int32_t pid,
                               std::int32_t did, const std::string& cpu, const std::string& fpga,
                               const std::string& dut, const std::string& dut_full_name, const std::string& board_desc,
                               const std::string& dut_eeprom_image_field) {
  const Board_Property* board = board_properties_.find_board_property(vid, pid, did);
  // An empty nick name is the sign that the ids are not known. Without a nick name neither the
  // exceptions nor the default could be worked out, so the result is empty and callers must expect
  // that.
  if (board->nick().empty()) {
    xml_log() << *this << ": VID/PID/DID combination not recognized" << '\n';
    return {};
  }
  std::string name =
      exceptions.first_match(board->nick(), cpu, fpga, dut, dut_full_name, board_desc, dut_eeprom_image_field);
  // An exception that matches but has an empty override looks the same as no match here, so the
  // default name is used.
  if (!name.empty())
    return name;
  // The plain nick name is returned as stored, while the joined form below is lowered as a whole.
  if (!part_names)
    return board->nick();
  // For nick Eval1, FPGA FpgaA and DUT Dut2 this gives eval1_fpgaa_dut2. Empty parts keep their
  // underscores, so without FPGA and DUT the result is eval1__.
  return lower_case(board->nick() + "_" + fpga + "_" + dut);
}

std::string Image_Map::resolve_cpu_name(std::int32_t vid, std::int32_t pid, std::int32_t did, const std::string& cpu,
                                        const std::string& fpga, const std::string& dut,
                                        const std::string& dut_full_name, const std::string& board_desc,
                                        const std::string& dut_eeprom_image_field) {
  return resolve(cpu_exceptions_, false, vid, pid, did, cpu, fpga, dut, dut_full_name, board_desc,
                 dut_eeprom_image_field);
}

std::string Image_Map::resolve_board_name(std::int32_t vid, std::int32_t pid, std::int32_t did, const std::string& cpu,
                                          const std::string& fpga, const std::string& dut,
                                          const std::string& dut_full_name, const std::string& board_desc,
                                          const std::string& dut_eeprom_image_field) {
  return resolve(board_exceptions_, false, vid, pid, did, cpu, fpga, dut, dut_full_name, board_desc,
                 dut_eeprom_image_field);
}

// Passes true for part_names, because the default has to tell apart images for the same board with
// different FPGAs or DUTs.
std::string Image_Map::resolve_fpga_name(std::int32_t vid, std::int32_t pid, std::int32_t did, const std::string& cpu,
                                         const std::string& fpga, const std::string& dut,
                                         const std::string& dut_full_name, const std::string& board_desc,
                                         const std::string& dut_eeprom_image_field) {
  return resolve(fpga_exceptions_, true, vid, pid, did, cpu, fpga, dut, dut_full_name, board_desc,
                 dut_eeprom_image_field);
}

std::string Image_Map::resolve_register_name(std::int32_t vid, std::int32_t pid, std::int32_t did,
                                             const std::string& cpu, const std::string& fpga, const std::string& dut,
                                             const std::string& dut_full_name, const std::string& board_desc,
                                             const std::string& dut_eeprom_image_field) {
  return resolve(register_exceptions_, true, vid, pid, did, cpu, fpga, dut, dut_full_name, board_desc,
                 dut_eeprom_image_field);
}

std::string Image_Map::resolve_capture_name(std::int32_t vid, std::int32_t pid, std::int32_t did,
                                            const std::string& cpu, const std::string& fpga, const std::string& dut,
                                            const std::string& dut_full_name, const std::string& board_desc,
                                            const std::string& dut_eeprom_image_field) {
  return resolve(capture_exceptions_, true, vid, pid, did, cpu, fpga, dut, dut_full_name, board_desc,
                 dut_eeprom_image_field);
}
