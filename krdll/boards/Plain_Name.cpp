/*
 * One scan over the characters decides, and the throwing form only wraps it.
 */
#include "krdll/boards/Plain_Name.h"

#include <algorithm>

bool is_plain_name(const std::string& name) {
  if (name == "." || name == "..")
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == '*' || c == '?' || c == '[' || c == ']';
  });
}

Name_Refused::Name_Refused(const std::string& what_for, const std::string& name)
    : std::runtime_error(what_for + " is not a plain name: \"" + name + "\"") {}

void require_plain_name(const std::string& what_for, const std::string& name) {
  if (!is_plain_name(name))
    throw Name_Refused(what_for, name);
}
