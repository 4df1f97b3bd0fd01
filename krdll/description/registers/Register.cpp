/*
 * Builds a register from its attributes and bitfield children and offers its parts as values by
 * name. Caption, address and access method are handed over as text while parsing and brought up to
 * date by refresh(), so refresh must succeed before the plain getters are relied on. The default
 * is the exception: it is converted at once and also becomes the current value. Bitfields keep no
 * bits of their own but work on that current value through a pointer to the register.
 */
#include "krdll/description/registers/Register.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

Register::Register(Root* root)
    : Element(root), caption_value_(&caption_), address_value_(&address_), access_method_value_(&access_method_),
      default_value_(&default_) {}

bool Register::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2)
    if (!parse_attribute(attribute[0], attribute[1]))
      return false;
  // The required attributes are checked after the loop so that they may come in any order.
  if (id_.empty()) {
    xml_log() << *this << "id length invalid" << '\n';
    return false;
  }
  // Tests the text and not caption_, because refresh() has not run at this point.
  if (caption_value_.text().empty()) {
    xml_log() << *this << "caption length invalid" << '\n';
    return false;
  }
  // The enum field cannot tell an omitted attribute from one still waiting for refresh(), so a
  // flag records that it appeared.
  if (!address_space_given_) {
    xml_log() << *this << "Address space not defined" << '\n';
    return false;
  }
  return true;
}

bool Register::parse_attribute(const char* name, const char* value) {
  if (std::strcmp(name, "id") == 0) {
    id_ = value;
  } else if (std::strcmp(name, "caption") == 0) {
    caption_value_.set_text(value);
  } else if (std::strcmp(name, "addr") == 0) {
    address_value_.set_text(value);
  } else if (std::strcmp(name, "default") == 0) {
    // Read once here, not at refresh: the register starts from its default.
    default_ = static_cast<std::uint32_t>(c_strtol(value));
    value_ = default_;
    default_value_.set_text(value);
  } else if (std::strcmp(name, "address_space") == 0) {
    access_method_value_.set_text(value);
    address_space_given_ = true;
  } else {
    xml_log() << *this << "Unknown attribute:" << name << '\n';
    return false;
  }
  return true;
}

Element* Register::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "bitfield") != 0) {
    xml_log() << *this << "Unknown element:" << name << '\n';
    root_->stop_parser();
    return nullptr;
  }
  // The bitfield keeps a pointer to this register, so the register must stay at its address for as
  // long as it has bitfields.
  auto bitfield = std::make_unique<Reg_Bitfield>(root_, this);
  if (!bitfield->parse_attributes(name, attributes)) {
    xml_log() << *this << "bitfield invalid:" << *bitfield << '\n';
    root_->stop_parser();
    return nullptr;
  }
  // Taken before the move, because the map owns the bitfield afterwards and the local pointer is
  // empty.
  Reg_Bitfield* added = bitfield.get();
  // The first bitfield of an id keeps it; a later one is still read, then dropped.
  if (!bitfields_.emplace(bitfield->id(), std::move(bitfield)).second)
    return nullptr;
  return added;
}

// Stops at the first failure, leaving the later values unrefreshed. The default and value_ are not
// touched, so a refresh keeps what was last written to the register.
bool Register::refresh() {
  return caption_value_.refresh(root_) && address_value_.refresh(root_) && access_method_value_.refresh(root_);
}

// Bitfields are searched first, so a bitfield whose id is "addr" hides the register's own address.
Base_Val_Type* Register::find_value(const std::string& name) {
  const auto found = bitfields_.find(name);
  if (found != bitfields_.end())
    return found->second.get();
  if (name == "caption")
    return &caption_value_;
  if (name == "addr")
    return &address_value_;
  if (name == "address_space")
    return &access_method_value_;
  if (name == "default")
    return &default_value_;
  xml_log() << *this << "id not found:" << name << '\n';
  return nullptr;
}

void Register::dump(std::ostream& out) const {
  Element::dump(out);
  write_indent(out);
  out << "val:" << value_ << " addr:" << address_ << '\n';
  Dump_Nesting nesting;
  for (const auto& [id, bitfield] : bitfields_)
    bitfield->dump(out);
}
