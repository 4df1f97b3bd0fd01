/*
 * Walks a DUT EEPROM image tag by tag and copies the text after each known tag into its Dut_Eeprom
 * field. A text without its zero, or the end of the image, stops the walk and keeps what was read,
 * still with a true answer; only a repeat of a once-only tag gives false.
 */
#include "krdll/boards/eeprom/Dut_Eeprom_Parser.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void store(char* field, const std::string& text) { std::snprintf(field, sizeof(KrStr128), "%s", text.c_str()); }

std::string before_space(const std::string& text) { return text.substr(0, text.find(' ')); }

// Only the first space divides: "unp -a -b" gives "-a -b", and a text without a space gives an
// empty one.
std::string after_space(const std::string& text) {
  const auto space = text.find(' ');
  return space == std::string::npos ? std::string() : text.substr(space + 1);
}

} // namespace

bool Dut_Eeprom_Parser::parse(const std::uint8_t* image, std::size_t size, Dut_Eeprom& record) {
  bool seen[11] = {};
  // Tags 0, 1 and 6 to 9 may come once; a repeat of another tag overwrites the earlier text.
  constexpr bool once[11] = {true, true, false, false, false, false, true, true, true, true, false};
  for (std::size_t at = 0; at < size;) {
    const std::uint8_t tag = image[at++];
    if (tag == end_tag)
      break;
    if (tag > 10)
      continue;
    // The Good record is one raw byte as the EEPROM editor writes it:
    // reading that as a text would swallow the record after it. Boards in
    // the field also carry it as a text; a printable first byte means that.
    if (tag == good_tag && at < size && (image[at] < 0x20 || image[at] > 0x7E)) {
      // A raw byte 1 is stored as the text "1". Only that byte is passed over, as no zero follows
      // it.
      store(record.good, std::to_string(image[at++]));
      continue;
    }
    const void* end = std::memchr(image + at, 0, size - at);
    if (!end)
      break;
    const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (image + at));
    const std::string text(reinterpret_cast<const char*>(image + at), length);
    at += length + 1;
    if (once[tag] && seen[tag]) {
      // Clears the fields already filled, so a refused image leaves no partial record.
      record = {};
      return false;
    }
    seen[tag] = true;
    switch (tag) {
    case good_tag:
      store(record.good, text);
      break;
    case 0:
      store(record.dut_full_name, text);
      // "ABC rev2" is kept whole as the full name, and "ABC" becomes the name.
      store(record.dut_name, before_space(text));
      break;
    case 1:
      store(record.revision, text);
      break;
    case 2:
      store(record.mfg_date, text);
      break;
    case 4:
      store(record.test_date, text);
      break;
    case 6:
      store(record.unpacker, before_space(text));
      store(record.unpacker_opts, after_space(text));
      break;
    case 7:
      store(record.data_params, text);
      break;
    case 8:
      store(record.firmware_location, text);
      break;
    case 9:
      store(record.control_panel, text);
      break;
    default:
      store(record.man_url, text);
      break;
    }
  }
  return true;
}
