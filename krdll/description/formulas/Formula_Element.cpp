/*
 * Reads the attributes as name and value pairs up to a null name, accepting nothing but an id.
 */
#include "krdll/description/formulas/Formula_Element.h"

#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

bool Formula_Element::parse_id_attribute(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "id") != 0) {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
    id_ = attribute[1];
  }
  // Catches a missing id as well as an empty one, since id_ is filled only in the loop.
  if (id_.empty()) {
    xml_log() << *this << "id length invalid" << '\n';
    return false;
  }
  return true;
}
