// The EEPROM editor parses whatever a board or an image file holds: both
// parsers must take any 256 bytes without reading past them, and what they
// show must build again into an image that parses back to the same fields.
#include "kr5/tools/TCypressEEPROMType.h"
#include "kr5/tools/TDUTEEPROMType.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TEEPROMImage image{};
  std::copy_n(data, std::min(size, image.size()), image.begin());
  TDUTEEPROMType::Fields dut;
  TEEPROMImage rebuilt;
  if (!TDUTEEPROMType::Parse(image, dut, "Blank EEPROM", {}) && TDUTEEPROMType::Build(dut, rebuilt)) {
    TDUTEEPROMType::Fields again;
    TDUTEEPROMType::Parse(rebuilt, again, "Blank EEPROM", {});
    if (!(again == dut))
      __builtin_trap();
  }
  TCypressEEPROMType::Fields cypress;
  TCypressEEPROMType::Parse(image, cypress, "Blank EEPROM", {});
  return 0;
}
