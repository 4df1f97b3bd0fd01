/*
 * Reads and checks the attributes of one port line. parse_attributes feeds each name and value to
 * parse_attribute, which converts and range-checks it, and then tests what only the whole set can
 * show. For that it relies on the defaults in the header, which lie outside the valid values and
 * so reveal an attribute that was never given.
 */
#include "krdll/description/board/Line.h"

#include "krdll/description/tree/Attribute_Values.h"
#include "krdll/description/values/C_Number.h"
#include "krdll/log/Debug_Log.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/board/Pin_Lines.h"
#include "krdll/description/tree/Xml_Log.h"
#include "krdll/api/krdll_defs.h"
#include "krdll/api/pin_def.h"

#include <cstring>

// The default port 5 is also the index of "unused" in the port table, and PIN_PORT_ID_MAX must
// agree with both.
bool Line::used() const { return port_id_ != PIN_PORT_ID_MAX; }

bool Line::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2)
    if (!parse_attribute(attribute[0], attribute[1]))
      return false;
  // Without a line id the line would take slot 73, which does not exist.
  if (line_id_ == 73) {
    xml_log() << *this << "line_id not set" << '\n';
    return false;
  }
  // A line without port_id passes here too, and needs neither bit nor direction.
  if (!used())
    return true;
  // Parsing yields only 0 to 7, so 8 can only be the default.
  if (bit_ == 8) {
    xml_log() << *this << "Bit must be defined." << '\n';
    return false;
  }
  // The flag is needed because an output_ of 0 may mean input or simply not given.
  if (!direction_given_) {
    xml_log() << *this << "Direction (input/output) must be specified." << '\n';
    return false;
  }
  return true;
}

bool Line::parse_attribute(const char* name, const char* value) {
  if (std::strcmp(name, "line_id") == 0) {
    if (!pin_line_id(value, line_id_)) {
      Debug_Log::instance().stream(KR_DEBUG_MODULE_GEN) << "ERROR: line not recognized:" << value << '\n';
      return false;
    }
  } else if (std::strcmp(name, "port_id") == 0) {
    const char* const ports[] = {"a", "b", "c", "d", "e", "unused"};
    int port = 0;
    // The index in the table becomes the port number, so "c" gives 2. The comparison is exact, and
    // upper case is refused.
    while (port < 6 && std::strcmp(ports[port], value) != 0)
      ++port;
    if (port == 6) {
      xml_log() << *this << "port_id not recognized:" << value << '\n';
      return false;
    }
    port_id_ = port;
  } else if (std::strcmp(name, "bit") == 0) {
    if (value[0] < '0' || value[0] > '7') {
      xml_log() << *this << "bit out of range:" << value << '\n';
      return false;
    }
    bit_ = value[0] - '0';
  } else if (std::strcmp(name, "output") == 0) {
    output_ = flag_attribute(value) ? 1 : 0;
    direction_given_ = true;
  } else if (std::strcmp(name, "set_id") == 0) {
    // The range is checked at 64 bits before narrowing; otherwise a value such as 4294967296 could
    // turn into set 0.
    const std::int64_t set = c_strtol(value);
    if (set < 0 || set >= PIN_SPI_MAX_SETS) {
      xml_log() << *this << "Set id out of bounds:" << value << '\n';
      return false;
    }
    set_id_ = static_cast<int>(set);
  } else {
    xml_log() << *this << "Unknown attribute:" << name << '\n';
    return false;
  }
  return true;
}

void Line::dump(std::ostream& out) const {
  Element::dump(out);
  write_indent(out);
  out << "line_id:" << line_id_ << " set_id:" << set_id_ << " port_id:" << port_id_ << " bit:" << bit_ << '\n';
}
