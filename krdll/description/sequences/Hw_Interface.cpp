/*
 * Collects the sequences, fast-SPI blocks and access methods of the description and finds them by
 * id. For each kind a vector owns the entries, while a map of plain pointers serves the lookups.
 * Entries are added during the parse, and a rejected one stops it. Refresh and dump go through the
 * map of sequences, so they pass over entries with a repeated id and the access methods.
 */
#include "krdll/description/sequences/Hw_Interface.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/sequences/Fast_Spi.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

// Sequences go first: access methods may refer to them.
Hw_Interface::~Hw_Interface() {
  // The map goes before the vector, so it does not hold pointers to destroyed entries.
  seqs_.clear();
  owned_seqs_.clear();
}

// Entry is the class to build and Base the one the table stores. Seq and Fast_Spi share a table
// this way, so a fast-SPI block cannot be found if an earlier sequence has its id.
template <typename Entry, typename Base>
Element* Hw_Interface::add(std::map<std::string, Base*>& table, std::vector<std::unique_ptr<Base>>& owned,
                           const char* name, const char** attributes, const char* refused_text) {
  auto entry = std::make_unique<Entry>(root_);
  if (!entry->parse_attributes(name, attributes)) {
    xml_log() << *this << refused_text << *entry << '\n';
    root_->stop_parser();
    return nullptr;
  }
  Entry* added = entry.get();
  // emplace leaves an existing id as it is. The vector takes the entry in either case, so the
  // returned pointer stays valid for a repeated id too.
  table.emplace(added->id(), added);
  owned.push_back(std::move(entry));
  return added;
}

Element* Hw_Interface::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "seq") == 0)
    return add<Seq>(seqs_, owned_seqs_, name, attributes, "seq invalid:");
  if (std::strcmp(name, "fast_spi") == 0)
    return add<Fast_Spi>(seqs_, owned_seqs_, name, attributes, "fast_spi invalid:");
  if (std::strcmp(name, "general_access_method") == 0)
    return add<Actions>(access_methods_, owned_access_methods_, name, attributes, "general_access invalid:");
  // Returning the interface itself makes the children of "access" arrive here, at the same tables.
  if (std::strcmp(name, "access") == 0)
    return this;
  xml_log() << *this << "Unknown element:" << name << '\n';
  root_->stop_parser();
  return nullptr;
}

// Because "access" is answered with this same object, its closing tag has to be accepted here
// besides the interface's own.
bool Hw_Interface::end_element(const char* name) { return name_ == name || std::strcmp(name, "access") == 0; }

Seq* Hw_Interface::find_seq(const std::string& name, bool report) {
  const auto found = seqs_.find(name);
  if (found != seqs_.end())
    return found->second;
  if (report)
    xml_log() << *this << "seq not found:" << name << '\n';
  return nullptr;
}

Actions* Hw_Interface::find_access_method(const std::string& name, bool report) {
  const auto found = access_methods_.find(name);
  if (found != access_methods_.end())
    return found->second;
  if (report)
    xml_log() << *this << "access method not found:" << name << '\n';
  return nullptr;
}

bool Hw_Interface::refresh() {
  for (const auto& [id, seq] : seqs_)
    if (!seq->refresh_cmds())
      return false;
  return true;
}

void Hw_Interface::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& [id, seq] : seqs_)
    seq->dump(out);
}
