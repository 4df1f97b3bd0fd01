/*
 * Parses one FPGA entry. The two text attributes are compared directly and the flags through a
 * table of member pointers; flags that are not given stay false, and only the name is required.
 */
#include "krdll/description/board/Fpga_Property.h"

#include "krdll/description/tree/Attribute_Values.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>
#include <utility>

bool Fpga_Property::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  const std::pair<const char*, bool*> flags[] = {{"legacy_capture_supported", &legacy_capture_supported_},
                                                 {"legacy_histogram_supported", &legacy_histogram_supported_},
                                                 {"legacy_parallel_supported", &legacy_parallel_supported_},
                                                 {"io_2_5v", &io_2_5v_}};
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    // Starts as true and is cleared when neither text attribute matches; the flag loop may then
    // set it again. An attribute is unknown only if both steps miss.
    bool known = true;
    if (std::strcmp(attribute[0], "name") == 0)
      fpga_name_ = attribute[1];
    else if (std::strcmp(attribute[0], "legacy_warning") == 0)
      legacy_warning_ = attribute[1];
    else
      known = false;
    for (const auto& [field, target] : flags)
      if (std::strcmp(attribute[0], field) == 0) {
        *target = flag_attribute(attribute[1]);
        known = true;
      }
    if (!known) {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
  }
  // Also catches a name attribute written with an empty value, so an entry that passes has a
  // usable map key.
  if (fpga_name_.empty()) {
    xml_log() << *this << "FPGA name is a required attribute" << '\n';
    return false;
  }
  return true;
}
