/*
 * Stores each parsed FPGA entry under its own name and looks it up by exact, case-sensitive
 * comparison, with no fallback entry.
 */
#include "krdll/description/board/Fpga_Properties.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/board/Fpga_Unknown.h"
#include "krdll/description/tree/Read_Entry.h"

Element* Fpga_Properties::create_child(const char* name, const char** attributes) {
  auto entry = read_entry<Fpga_Property>(*this, "fpga", "Property invalid:", name, attributes);
  if (!entry)
    return nullptr;
  // A copy, so that the key does not refer into the entry that the next line moves from.
  const std::string fpga_name = entry->name();
  const auto [position, stored] = fpgas_.try_emplace(fpga_name, std::move(entry));
  // For a repeated name the new entry is destroyed on return, and null is returned instead of the
  // element already stored.
  return stored ? position->second.get() : nullptr;
}

void Fpga_Properties::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& [name, fpga] : fpgas_)
    fpga->dump(out);
}

Fpga_Property* Fpga_Properties::find_fpga_property(const std::string& name) const {
  const auto found = fpgas_.find(name);
  if (found == fpgas_.end())
    throw Fpga_Unknown();
  return found->second.get();
}
