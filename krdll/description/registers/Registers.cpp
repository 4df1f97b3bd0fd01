/*
 * Owns the description's registers, creates one for each accepted "register" element and finds
 * them by id or address. A rejected element stops the parser. Lookups, refresh and dump walk only
 * the map, so a register set aside for a repeated id takes part in none of them.
 */
#include "krdll/description/registers/Registers.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

Element* Registers::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "register") != 0) {
    xml_log() << *this << "Unknown element:" << name << '\n';
    root_->stop_parser();
    return nullptr;
  }
  auto reg = std::make_unique<Register>(root_);
  if (!reg->parse_attributes(name, attributes)) {
    xml_log() << *this << "register invalid:" << *reg << '\n';
    root_->stop_parser();
    return nullptr;
  }
  Register* added = reg.get();
  // Copied first, since the register is moved away in either branch.
  const std::string id = reg->id();
  // A repeated id still needs a live element to return, so the later register is kept in shadowed_
  // and not destroyed.
  if (registers_.count(id))
    shadowed_.push_back(std::move(reg));
  else
    registers_.emplace(id, std::move(reg));
  return added;
}

Register* Registers::find_register(const std::string& id, bool report) {
  const auto found = registers_.find(id);
  if (found != registers_.end())
    return found->second.get();
  if (report)
    xml_log() << *this << "id not found:" << id << '\n';
  return nullptr;
}

Register* Registers::find_register_by_address(std::uint32_t address) {
  // Compares addresses alone, not access methods: of two registers at one address in different
  // address spaces, the one with the lower id is returned.
  for (const auto& [id, reg] : registers_)
    if (reg->address() == address)
      return reg.get();
  return nullptr;
}

bool Registers::refresh() {
  for (const auto& [id, reg] : registers_)
    if (!reg->refresh())
      return false;
  return true;
}

void Registers::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& [id, reg] : registers_)
    reg->dump(out);
}
