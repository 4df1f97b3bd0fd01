/*
 * Takes the first attribute pair as new name and target and ignores further pairs; an element
 * without attributes is refused.
 */
#include "krdll/description/commands/Alias.h"

#include "krdll/description/tree/Dump_Indent.h"

bool Alias::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  if (!attributes || !attributes[0])
    return false;
  alias_name_ = attributes[0];
  target_ = attributes[1];
  return true;
}

void Alias::dump(std::ostream& out) const {
  write_indent(out);
  out << "alias_name:" << alias_name_ << " object_pointed_to:" << target_ << '\n';
}
