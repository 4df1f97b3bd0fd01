/*
 * Accepts one kind of child, tabs, and returns the member object for it, so a second tabs element
 * would add its tabs to the same object. Any other name stops the parser.
 */
#include "krdll/description/gui/Gui.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

Element* Gui::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "tabs") != 0) {
    xml_log() << *this << "Unknown element:" << name << '\n';
  } else if (!tabs_.parse_attributes(name, attributes)) {
    xml_log() << *this << "tabs invalid:" << tabs_ << '\n';
  } else {
    return &tabs_;
  }
  root_->stop_parser();
  return nullptr;
}

void Gui::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  tabs_.dump(out);
}
