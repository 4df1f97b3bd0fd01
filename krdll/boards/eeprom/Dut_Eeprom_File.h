#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// A DUT EEPROM kept in an image file. Rewriting it first keeps the previous
// image under a time-stamped name, then writes the new one beside it and
// renames it into place, so a failed write never leaves half an image.
class Dut_Eeprom_File {
public:
  // The backup name: the path, "_" and the local time as ctime gives it
  // ("Thu Dec 17 13:31:40 2026") with the colons as '_' and no line end.
  static std::string backup_path(const std::string& path, std::time_t now);

  // An empty result on success, else the text of what failed.
  static std::string write(const std::string& path, const std::uint8_t* data, int length, std::time_t now);
};
