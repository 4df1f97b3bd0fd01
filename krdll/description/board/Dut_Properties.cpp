/*
 * Keeps the parsed DUT entries in document order and searches them linearly. That order matters,
 * because matching is by substring and the first hit wins.
 */
#include "krdll/description/board/Dut_Properties.h"

#include "krdll/description/tree/Attribute_Values.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/board/Dut_Unknown.h"
#include "krdll/description/tree/Read_Entry.h"

Element* Dut_Properties::create_child(const char* name, const char** attributes) {
  auto entry = read_entry<Dut_Property>(*this, "dut", "Property invalid:", name, attributes);
  if (!entry)
    return nullptr;
  duts_.push_back(std::move(entry));
  return duts_.back().get();
}

void Dut_Properties::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& dut : duts_)
    dut->dump(out);
}

Dut_Property* Dut_Properties::find_dut_property(const std::string& name) const {
  // Only the searched name is lowered, so entry names must be in lower case to match. With entries
  // "abc" and "abc2" in that order, "ABC2" finds "abc"; the longer name has to come first.
  const std::string lower = lower_case(name);
  for (const auto& dut : duts_)
    if (lower.find(dut->name()) != std::string::npos)
      return dut.get();
  throw Dut_Unknown();
}
