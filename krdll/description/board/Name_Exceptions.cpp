/*
 * Keeps the exception entries in document order and returns the override of the first one that
 * matches, so specific entries must stand before general ones.
 */
#include "krdll/description/board/Name_Exceptions.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Read_Entry.h"

Element* Name_Exceptions::create_child(const char* name, const char** attributes) {
  auto entry = read_entry<Name_Exception>(*this, "exception", "Exception invalid:", name, attributes);
  if (!entry)
    return nullptr;
  exceptions_.push_back(std::move(entry));
  // The list owns the entry. The pointer stays valid when the vector grows, since only the smart
  // pointers move.
  return exceptions_.back().get();
}

void Name_Exceptions::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& exception : exceptions_)
    exception->dump(out);
}

std::string Name_Exceptions::first_match(const std::string& nick, const std::string& cpu, const std::string& fpga,
                                         const std::string& dut, const std::string& dut_full_name,
                                         const std::string& board_desc,
                                         const std::string& dut_eeprom_image_field) const {
  for (const auto& exception : exceptions_)
    if (exception->matches(nick, cpu, fpga, dut, dut_full_name, board_desc, dut_eeprom_image_field))
      return exception->override_name();
  // The same empty text as for a match without an override, so a caller cannot tell the two apart.
  return {};
}
