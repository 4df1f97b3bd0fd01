/*
 * Two tests on the characters of a name alone; neither looks at the file system.
 */
#include "krdll/boards/Board_Names.h"

bool Board_Names::is_plain(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos)
    return false;
  for (unsigned char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '.' && c != '_' && c != '-')
      return false;
  }
  return true;
}

bool Board_Names::is_absolute(const std::string& name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
    return true;
  // At least one character must follow the root: "C:\a" passes, "C:\" does not.
  return name.size() > 3 && name[1] == ':' && name[2] == '\\';
}
