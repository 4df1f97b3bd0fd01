/*
 * Supplies the default behaviour of a tree node: it remembers its name, has no children, ignores
 * text and closes on its own end tag.
 */
#include "krdll/description/tree/Element.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"

#include <expat.h>

Element::Element(Root* root) : root_(root) {}

bool Element::parse_attributes(const char* name, const char**) {
  name_ = name;
  return true;
}

Element* Element::create_child(const char*, const char**) { return nullptr; }

void Element::character_data(const char*, int) {}

bool Element::end_element(const char* name) { return name_ == name; }

void Element::write_location(std::ostream& out) const {
  // The line is where the parser stands now, not where the element began, so the root's parser
  // must still exist when a message is written.
  out << "[Line:" << XML_GetCurrentLineNumber(root_->parser()) << " Element:" << name_;
  if (!id_.empty())
    out << " ID:" << id_;
  out << "] ";
}

void Element::dump(std::ostream& out) const {
  write_indent(out);
  out << name_ << ": id:" << id_ << '\n';
}

std::ostream& operator<<(std::ostream& out, const Element& element) {
  element.write_location(out);
  return out;
}
