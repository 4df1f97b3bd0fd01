// A DUT's EEPROM (or an image file standing in for it) is outside input: the
// tagged-text parser must take any bytes without reading outside them or
// leaving a text unterminated.
#include "krdll/boards/eeprom/Dut_Eeprom_Parser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly the input's bytes, so that a read past them is caught.
  auto image = std::make_unique<std::uint8_t[]>(size ? size : 1);
  if (size)
    std::memcpy(image.get(), data, size);
  Dut_Eeprom record{};
  Dut_Eeprom_Parser::parse(image.get(), size, record);
  for (const char* field :
       {record.dut_name, record.dut_full_name, record.unpacker, record.unpacker_opts, record.man_url})
    if (std::memchr(field, 0, sizeof(KrStr128)) == nullptr)
      __builtin_trap();
  return 0;
}
