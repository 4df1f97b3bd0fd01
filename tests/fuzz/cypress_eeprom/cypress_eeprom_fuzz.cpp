// The capture board's CPU EEPROM is outside input: its records must be read
// without reading outside the image or leaving a text unterminated.
#include "krdll/boards/eeprom/Cypress_Eeprom_Parser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto image = std::make_unique<std::uint8_t[]>(size ? size : 1);
  if (size)
    std::memcpy(image.get(), data, size);
  Cypress_Eeprom record{};
  Cypress_Eeprom_Parser::parse(image.get(), size, record);
  for (const char* field : {record.description, record.dut_eeprom_file})
    if (std::memchr(field, 0, sizeof(KrStr128)) == nullptr)
      __builtin_trap();
  return 0;
}
