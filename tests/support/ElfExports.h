#pragma once

#include <elf.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace kr::test {

// The functions a 64-bit ELF shared library exports: the defined global or
// weak function symbols of its dynamic symbol table with default or
// protected visibility, read from the file without loading it. Empty when
// the file cannot be read or is no such library.
inline std::set<std::string> ElfExportedFunctions(const std::string& path) {
  // One sized read: the library is tens of megabytes in a sanitizer build.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = file ? std::streamoff(file.tellg()) : 0;
  std::vector<char> bytes(std::size_t(size > 0 ? size : 0));
  file.seekg(0);
  if (!file.read(bytes.data(), std::streamsize(bytes.size())))
    bytes.clear();
  std::set<std::string> names;
  const auto fits = [&](std::size_t offset, std::size_t size) {
    return offset <= bytes.size() && size <= bytes.size() - offset;
  };
  Elf64_Ehdr header{};
  if (!fits(0, sizeof header))
    return names;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_shentsize != sizeof(Elf64_Shdr) ||
      !fits(header.e_shoff, std::size_t(header.e_shnum) * sizeof(Elf64_Shdr)))
    return names;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size() ||
        !fits(section.sh_offset, section.sh_size))
      continue;
    const Elf64_Shdr& strings = sections[section.sh_link];
    if (!fits(strings.sh_offset, strings.sh_size))
      continue;
    for (std::size_t i = 0; i + 1 <= section.sh_size / sizeof(Elf64_Sym); ++i) {
      Elf64_Sym symbol{};
      std::memcpy(&symbol, bytes.data() + section.sh_offset + i * sizeof symbol, sizeof symbol);
      const int bind = ELF64_ST_BIND(symbol.st_info);
      const int visibility = ELF64_ST_VISIBILITY(symbol.st_other);
      if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_FUNC ||
          (bind != STB_GLOBAL && bind != STB_WEAK) || (visibility != STV_DEFAULT && visibility != STV_PROTECTED) ||
          symbol.st_name >= strings.sh_size)
        continue;
      const char* const name = bytes.data() + strings.sh_offset + symbol.st_name;
      names.insert(std::string(name, strnlen(name, strings.sh_size - symbol.st_name)));
    }
  }
  return names;
}

} // namespace kr::test
