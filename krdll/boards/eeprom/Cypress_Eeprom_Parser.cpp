/*
 * Decodes a raw EEPROM image into a Cypress_Eeprom in one forward walk that never reads past the
 * given size.
 */
#include "krdll/boards/eeprom/Cypress_Eeprom_Parser.h"

#include <cstdio>
#include <cstring>

namespace {

KrWord big_endian(const std::uint8_t* bytes) {
  return static_cast<KrWord>(bytes[0]) << 24 | static_cast<KrWord>(bytes[1]) << 16 |
         static_cast<KrWord>(bytes[2]) << 8 | bytes[3];
}

} // namespace

void Cypress_Eeprom_Parser::parse(const std::uint8_t* image, std::size_t size, Cypress_Eeprom& record) {
  // Only the three ids survive; an image too short for the header leaves the rest cleared.
  record = {record.vid, record.pid, record.did, 0, 0, {}, {}, {}, {}};
  if (size < records_start)
    return;
  // Bytes 00 01 00 00 give 65536.
  record.memory_size = big_endian(image + 9);
  record.memory_speed = big_endian(image + 13);
  for (std::size_t at = records_start; at < size;) {
    const std::uint8_t tag = image[at++];
    if (tag == 1)
      break;
    if (tag != 0 && tag != 2)
      continue;
    const void* end = std::memchr(image + at, 0, size - at);
    if (!end)
      break;
    const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (image + at));
    char* field = tag == 0 ? record.description : record.dut_eeprom_file;
    // The text is cut to fit KrStr128; a repeated tag overwrites the earlier text.
    std::snprintf(field, sizeof(KrStr128), "%.*s", static_cast<int>(length), reinterpret_cast<const char*>(image + at));
    at += length + 1;
  }
}
