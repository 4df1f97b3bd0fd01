#pragma once

#include <stdexcept>
#include <string>

// A name from outside (image map, EEPROM, board, host) that is to become part
// of a path or search pattern must be a plain name: no folder separator, not
// "." or "..", no wildcard, no control character. Anything else could make a
// look-up open a file outside the image directory.
bool is_plain_name(const std::string& name);

// Thrown when such a name is refused; the text says which name and why.
class Name_Refused : public std::runtime_error {
public:
  Name_Refused(const std::string& what_for, const std::string& name);
};

// Throws Name_Refused unless the name is plain (an empty name passes: it adds
// nothing to a path).
void require_plain_name(const std::string& what_for, const std::string& name);
