#include "krdll/boards/eeprom/Dut_Eeprom_File.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

std::string Dut_Eeprom_File::backup_path(const std::string& path, std::time_t now) {
  char text[32] = {};
  std::tm local{};
  localtime_r(&now, &local);
  asctime_r(&local, text);
  std::string stamp(text);
  while (!stamp.empty() && (stamp.back() == '\n' || stamp.back() == '\r'))
    stamp.pop_back();
  for (char& c : stamp)
    if (c == ':')
      c = '_';
  return path + "_" + stamp;
}

std::string Dut_Eeprom_File::write(const std::string& path, const std::uint8_t* data, int length, std::time_t now) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(path, error)) {
    std::ifstream old(path, std::ios::binary);
    if (!old)
      return "Could not open EEPROM file.";
    const std::vector<char> previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (old.bad())
      return "Could not read EEPROM file.";
    const std::string backup = backup_path(path, now);
    std::FILE* file = std::fopen(backup.c_str(), "wb");
    if (!file)
      return "Could not open temporary file for EEPROM";
    const bool kept = std::fwrite(previous.data(), 1, previous.size(), file) == previous.size();
    if (std::fclose(file) != 0 || !kept)
      return "Could not write temporary file for EEPROM";
  }
  // The new image goes to a file beside the old one and reaches the disk
  // before it takes the old one's name.
  const std::string fresh = path + ".new";
  std::FILE* file = std::fopen(fresh.c_str(), "wb");
  if (!file)
    return "Could not open EEPROM file for writing.";
  const auto size = static_cast<std::size_t>(length);
  bool written = std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
  written = std::fclose(file) == 0 && written;
  if (written)
    fs::rename(fresh, path, error);
  if (!written || error) {
    fs::remove(fresh, error);
    return "Could not write EEPROM file";
  }
  return {};
}
