/*
 * Implements what the command kinds share: attribute and child parsing with hooks for each kind,
 * and a table of named values over the packet bytes. Parsing comes first and settles the sizes,
 * then set_buffers places the command and creates the values; after that, refresh and find_value
 * have something to work on.
 */
#include "krdll/description/commands/Cmd.h"

#include "krdll/description/commands/Alias.h"
#include "krdll/description/values/Basic_Val_Type.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

bool Cmd::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "id") == 0) {
      id_ = attribute[1];
      continue;
    }
    switch (parse_kind_attribute(attribute[0], attribute[1])) {
    case Attribute::accepted:
      break;
    case Attribute::unknown:
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    case Attribute::refused:
      return false;
    }
  }
  return finish_attributes();
}

// A kind that does not override this accepts no attribute except "id", which is handled before the
// hook is called.
Cmd::Attribute Cmd::parse_kind_attribute(const char*, const char*) { return Attribute::unknown; }

bool Cmd::create_kind_child(const char*, const char**, Element*&) { return false; }

Element* Cmd::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "alias") == 0) {
    // The element is needed only while its attributes are read: both texts are copied into the
    // map. The null returned after success goes without stop_parser, so parsing continues.
    Alias alias(root_);
    if (!alias.parse_attributes(name, attributes)) {
      xml_log() << *this << "alias invalid:" << alias << '\n';
      root_->stop_parser();
      return nullptr;
    }
    aliases_.emplace(alias.alias_name(), alias.target());
    return nullptr;
  }
  Element* child = nullptr;
  if (create_kind_child(name, attributes, child))
    return child;
  xml_log() << *this << "Unknown element:" << name << '\n';
  return nullptr;
}

// The map holds plain pointers and owned_values_ holds the objects, so a value whose name was
// taken still lives as long as the command.
void Cmd::add_value(const std::string& name, std::unique_ptr<Base_Val_Type> value) {
  values_.emplace(name, value.get());
  owned_values_.push_back(std::move(value));
}

void Cmd::add_byte_value(const std::string& name, std::uint8_t* byte) {
  add_value(name, std::make_unique<Basic_Val_Type<unsigned char>>(byte));
}

void Cmd::set_buffers(std::uint8_t* tx, std::uint8_t* rx) {
  tx_ = tx;
  rx_ = rx;
  // The order matters: the item's bytes must be in place and the values bound to them before the
  // texts can be formatted from those bytes.
  write_item();
  create_values();
  update_texts();
}

bool Cmd::refresh() {
  for (const auto& [name, value] : values_)
    if (!value->refresh(root_))
      return false;
  return true;
}

bool Cmd::update_texts() {
  for (const auto& [name, value] : values_)
    if (!value->update_text())
      return false;
  return true;
}

Base_Val_Type* Cmd::find_value(const std::string& name) {
  const auto found = values_.find(name);
  if (found != values_.end())
    return found->second;
  // A value's own name takes precedence over an alias. The target is looked up among the values
  // only, so an alias that points to another alias is a miss.
  const auto alias = aliases_.find(name);
  if (alias == aliases_.end()) {
    xml_log() << *this << "id not found:" << name << '\n';
    return nullptr;
  }
  const auto target = values_.find(alias->second);
  if (target == values_.end()) {
    xml_log() << *this << "alias id not found:" << alias->second << '\n';
    return nullptr;
  }
  return target->second;
}

void Cmd::get_sizes(int& tx_size, int& rx_size) const {
  tx_size = tx_size_;
  rx_size = rx_size_;
}

void Cmd::dump(std::ostream& out) const {
  Element::dump(out);
  write_indent(out);
  out << "cmd: bytes_tx:" << tx_size_ << " bytes_rx:" << rx_size_ << '\n';
  for (const auto& [name, value] : values_) {
    write_indent(out);
    value->print(out);
    out << '\n';
  }
  write_indent(out);
  dump_kind(out);
  out << '\n';
}
