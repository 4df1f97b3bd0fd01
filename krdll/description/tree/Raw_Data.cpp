/*
 * Collects the element's text, then splits it at commas into bytes when the element closes; bytes
 * the list does not reach stay zero.
 */
#include "krdll/description/tree/Raw_Data.h"

#include "krdll/description/tree/Dump_Indent.h"

#include <cstdlib>

// A negative size gives an empty array instead of a huge one after the cast.
Raw_Data::Raw_Data(Root* root, int size) : Element(root), bytes_(static_cast<std::size_t>(size > 0 ? size : 0)) {}

void Raw_Data::character_data(const char* text, int length) { text_.append(text, static_cast<std::size_t>(length)); }

bool Raw_Data::end_element(const char* name) {
  if (name_ != name)
    return false;
  std::size_t pos = 0;
  while (count_ < size() && pos < text_.size()) {
    const std::size_t comma = text_.find(',', pos);
    const std::size_t end = comma == std::string::npos ? text_.size() : comma;
    if (end > pos) {
      const std::string piece = text_.substr(pos, end - pos);
      char* stop = nullptr;
      // Base 0 picks decimal, hexadecimal or octal from the prefix. The cast below keeps the low 8
      // bits, so "0x1FF" (511) is stored as 255.
      const unsigned long value = std::strtoul(piece.c_str(), &stop, 0);
      if (stop == piece.c_str())
        break;
      bytes_[static_cast<std::size_t>(count_++)] = static_cast<std::uint8_t>(value);
    }
    // After the last piece end is the text size, so pos passes it and the loop ends.
    pos = end + 1;
  }
  return true;
}

void Raw_Data::dump(std::ostream& out) const {
  Element::dump(out);
  write_indent(out);
  out << "sz:" << size();
  for (std::size_t i = 0; i < bytes_.size(); ++i)
    out << (i ? ", " : " ") << static_cast<int>(bytes_[i]);
  out << '\n';
}
