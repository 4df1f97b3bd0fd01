/*
 * Parses a DUT entry of two attributes, of which only the name is required; the clock check stays
 * on unless the attribute turns it off.
 */
#include "krdll/description/board/Dut_Property.h"

#include "krdll/description/tree/Attribute_Values.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

bool Dut_Property::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "clock_check") == 0) {
      clock_check_ = flag_attribute(attribute[1]);
    } else if (std::strcmp(attribute[0], "name") == 0) {
      dut_name_ = attribute[1];
    } else {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
  }
  // An empty name must not get through: as a substring it would match whatever name Dut_Properties
  // searches for.
  if (dut_name_.empty()) {
    xml_log() << *this << "DUT name is a required attribute" << '\n';
    return false;
  }
  return true;
}
