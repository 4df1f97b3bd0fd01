/*
 * Holds the conditions and the override of one exception entry and decides whether it applies to a
 * board. parse_attributes lowers each text as it stores it, and matches lowers the given texts, so
 * comparison ignores case on both sides. An entry's conditions are joined by and.
 */
#include "krdll/description/board/Name_Exception.h"

#include "krdll/description/tree/Attribute_Values.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>
#include <utility>

namespace {

// Only the given text is lowered, as the condition already was when parsed. The condition "eval1"
// accepts "Eval1" but not "Eval10".
bool equal_condition(const std::string& condition, const std::string& given) {
  return condition.empty() || condition == lower_case(given);
}

// A substring is enough: "kit" is found in "Eval Kit 2".
bool contained_condition(const std::string& condition, const std::string& given) {
  return condition.empty() || lower_case(given).find(condition) != std::string::npos;
}

} // namespace

bool Name_Exception::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  // Maps attribute names to the members they fill; a new text attribute needs an entry here and
  // one in the table of dump.
  const std::pair<const char*, std::string*> texts[] = {
      {"nick", &nick_},
      {"cpu", &cpu_},
      {"fpga", &fpga_},
      {"dut", &dut_},
      {"dut_full_name_condition", &dut_full_name_condition_},
      {"board_desc_condition", &board_desc_condition_},
      {"dut_eeprom_image_field_condition", &dut_eeprom_image_field_condition_},
      {"override", &override_}};
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    bool known = false;
    for (const auto& [field, target] : texts)
      if (std::strcmp(attribute[0], field) == 0) {
        *target = lower_case(attribute[1]);
        known = true;
      }
    // The presence of the attribute sets the flag; its value is not read.
    if (std::strcmp(attribute[0], "use_dut_name") == 0) {
      use_dut_name_ = true;
      known = true;
    }
    // Parsing stops at the first unknown attribute, with the earlier ones already stored.
    if (!known) {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
  }
  return true;
}

bool Name_Exception::matches(const std::string& nick, const std::string& cpu, const std::string& fpga,
                             const std::string& dut, const std::string& dut_full_name, const std::string& board_desc,
                             const std::string& dut_eeprom_image_field) const {
  // An entry without any conditions matches every board, so in a list it hides all entries after
  // it.
  return equal_condition(nick_, nick) && equal_condition(cpu_, cpu) && equal_condition(fpga_, fpga) &&
         equal_condition(dut_, dut) && contained_condition(dut_full_name_condition_, dut_full_name) &&
         contained_condition(board_desc_condition_, board_desc) &&
         contained_condition(dut_eeprom_image_field_condition_, dut_eeprom_image_field);
}

void Name_Exception::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  // The labels are padded to line up and differ in places from the attribute names, such as
  // cpu_part for cpu.
  const std::pair<const char*, const std::string*> lines[] = {
      {"nick:     ", &nick_},
      {"cpu_part: ", &cpu_},
      {"fpga_part:", &fpga_},
      {"dut:      ", &dut_},
      {"dut_full_name_condition:         ", &dut_full_name_condition_},
      {"board_description_condition:     ", &board_desc_condition_},
      {"dut_eeprom_image_field_condition:", &dut_eeprom_image_field_condition_},
      {"override:", &override_}};
  for (const auto& [label, text] : lines) {
    write_indent(out);
    out << label << *text << '\n';
  }
}
