#include "krdll/boards/eeprom/Dut_Eeprom_File.h"

#include "platform/sys/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

// An EEPROM image is 256 bytes; a file far larger in its place is not one
// worth keeping a copy of.
constexpr std::size_t max_kept_size = 1024 * 1024;

} // namespace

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
    std::string previous;
    const kr::FileResult read = kr::ReadRegularFile(path, max_kept_size, previous);
    if (read.error == EINVAL)
      return "Could not open EEPROM file: " + read.reason;
    if (read.error == EFBIG || read.error == EIO)
      return "Could not read EEPROM file.";
    if (!read.ok())
      return "Could not open EEPROM file.";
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
