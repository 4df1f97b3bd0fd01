#pragma once

#include <string>

// Names read from an EEPROM or a board that become part of a file path or
// pattern: only letters, digits, '.', '_' and '-', and never "..", so such a
// name cannot leave the folder it is looked up in or widen a search.
class Board_Names {
public:
  static bool is_plain(const std::string& name);
  // A path the host gave: absolute, used as it is.
  static bool is_absolute(const std::string& name);
};
