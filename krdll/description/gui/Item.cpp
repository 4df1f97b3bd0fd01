/*
 * Reads a combo box entry's id and number from its attributes and prints the number in dumps. An
 * unknown attribute or an empty id makes parsing fail, while a missing value leaves the number at
 * 0.
 */
#include "krdll/description/gui/Item.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Xml_Log.h"

#include <algorithm>
#include <cstring>
#include <limits>

bool Item::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "id") == 0) {
      id_ = attribute[1];
    } else if (std::strcmp(attribute[0], "value") == 0) {
      // Clamping comes before the narrowing cast, which would otherwise change the number:
      // 3000000000 becomes 2147483647 instead of wrapping to -1294967296.
      value_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(
          c_strtol(attribute[1]), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    } else {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
  }
  if (id_.empty()) {
    xml_log() << *this << "id length invalid" << '\n';
    return false;
  }
  return true;
}

void Item::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  out << "val:" << value_ << '\n';
}
