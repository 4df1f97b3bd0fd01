/*
 * Reads the attributes of an action list: id is stored, and the first other name is logged and
 * ends the parse with false.
 */
#include "boardlib/description/Actions.h"

#include "boardlib/description/Xml_Log.h"

#include <cstring>

bool Actions::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  // Names and values alternate and a null name ends the array; a null array counts as no
  // attributes.
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "id") == 0) {
      id_ = attribute[1];
    } else {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
  }
  return true;
}

bool Actions::execute() { return true; }
