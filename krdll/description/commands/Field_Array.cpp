/*
 * Describes a byte range inside a command's data and copies a byte list into it. Parsing fixes the
 * range, and load_raw_data needs the buffer that the command hands over later.
 */
#include "krdll/description/commands/Field_Array.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Raw_Data.h"
#include "krdll/description/tree/Xml_Log.h"

#include <algorithm>
#include <cstring>

bool Field_Array::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  // Attributes come as name and value pairs, ended by a null name.
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "id") == 0) {
      id_ = attribute[1];
    } else if (std::strcmp(attribute[0], "start_byte") == 0) {
      start_byte_ = static_cast<int>(c_strtol32(attribute[1]));
    } else if (std::strcmp(attribute[0], "num_bytes") == 0) {
      num_bytes_ = static_cast<int>(c_strtol32(attribute[1]));
    } else {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
  }
  if (num_bytes_ == 0) {
    xml_log() << *this << "num_bytes must be non-zero" << '\n';
    return false;
  }
  // Just the signs are tested here; whether the range fits the data bytes is for the owning
  // command to decide at its end tag.
  if (num_bytes_ < 0 || start_byte_ < 0) {
    xml_log() << *this << "array range invalid" << '\n';
    return false;
  }
  return true;
}

bool Field_Array::load_raw_data(const Raw_Data& raw_data) {
  if (!has_buffer())
    return false;
  if (num_bytes_ == 0) {
    xml_log() << *this << "array size not set" << '\n';
    return false;
  }
  // With num_bytes 4, a 10-byte list is cut to 4, and a 3-byte list leaves the last byte as it
  // was.
  const int count = std::min(raw_data.size(), num_bytes_);
  std::copy(raw_data.data(), raw_data.data() + count, buffer_ + start_byte_);
  return true;
}

void Field_Array::dump(std::ostream& out) const {
  Field::dump(out);
  write_indent(out);
  out << "start_byte:" << start_byte_ << " num_bytes:" << num_bytes_ << '\n';
}
