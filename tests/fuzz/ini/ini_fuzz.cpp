// Reads arbitrary bytes as an INI file, reads every key back in each type,
// then checks that writing the file and reading it again keeps every
// section, key and value.
#include "platform/ui/IniFile.h"
#include "tests/support/TempFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    std::abort();
  if (size)
    std::fwrite(data, 1, size, f);
  std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Scratch files in the temp folder, removed when the process ends.
  static const kr::test::TempFile inputFile("", ".in");
  static const kr::test::TempFile outputFile("", ".out");
  const std::string& input = inputFile.path();
  const std::string& output = outputFile.path();
  writeBytes(input, data, size);

  kr::IniFile ini(input);
  for (const std::string& section : ini.ReadSections())
    for (const std::string& key : ini.ReadSection(section)) {
      ini.ReadString(section, key, "");
      ini.ReadInteger(section, key, 0);
      ini.ReadBool(section, key, false);
      ini.ReadFloat(section, key, 0.0);
    }

  kr::IniFile copy(output);
  for (const std::string& section : ini.ReadSections())
    for (const std::string& key : ini.ReadSection(section))
      copy.WriteString(section, key, ini.ReadString(section, key, ""));
  copy.UpdateFile();
  const kr::IniFile reread(output);
  for (const std::string& section : copy.ReadSections())
    for (const std::string& key : copy.ReadSection(section))
      if (reread.ReadString(section, key, "\x01missing") != copy.ReadString(section, key, ""))
        std::abort();
  std::remove(output.c_str());
  return 0;
}
