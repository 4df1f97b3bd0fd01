/*
 * Creates a formula's variables and runs refreshes, text updates and lookups over them by id.
 * owned_ keeps each variable alive, while vars_ points to the one that currently holds an id.
 */
#include "krdll/description/formulas/Vars.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

Element* Vars::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "var") != 0) {
    xml_log() << *this << "Unknown element:" << name << '\n';
    root_->stop_parser();
    return nullptr;
  }
  auto var = std::make_unique<Var>(root_, parser_);
  if (!var->parse_attributes(name, attributes)) {
    xml_log() << *this << "var invalid:" << *var << '\n';
    root_->stop_parser();
    return nullptr;
  }
  // Growing the vector moves the owning pointers but not the variables, so addresses held by vars_
  // and the parser stay valid.
  Var* added = owned_.emplace_back(std::move(var)).get();
  vars_[added->id()] = added;
  return added;
}

void Vars::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& [id, var] : vars_)
    var->dump(out);
}

// Stops at the first failure, so variables earlier in id order are already refreshed by then.
bool Vars::refresh() {
  for (const auto& [id, var] : vars_)
    if (!var->refresh(root_))
      return false;
  return true;
}

void Vars::update_texts() {
  for (const auto& [id, var] : vars_)
    var->update_text();
}

Base_Val_Type* Vars::find_value(const std::string& name) {
  const auto found = vars_.find(name);
  if (found != vars_.end())
    return found->second;
  xml_log() << *this << "var not found:" << name << '\n';
  return nullptr;
}
