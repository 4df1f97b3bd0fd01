/*
 * Builds the simulated board's 256-byte EEPROM images in memory. The CPU and DUT images are tagged
 * texts written through put_text and put_tag, which share a running position and stop at the end
 * of the image. The FRU image uses no settings and grows in a vector, because its lengths, offsets
 * and checksums can be filled in only once the bytes they cover are there. Bytes not written stay
 * 0.
 */
#include "krdll/boards/eeprom/Sim_Eeprom_Images.h"

#include "krdll/description/board/Sim_Properties.h"

#include <string>
#include <vector>

namespace {

// Appends a tag and its zero-terminated text, as far as the image has room.
void put_text(Sim_Eeprom_Images::Image& image, std::size_t& at, std::uint8_t tag, const std::string& text) {
  if (at >= image.size())
    return;
  image[at++] = tag;
  for (char c : text) {
    // The last byte is kept for the zero: with the tag at 250, the text gets bytes 251 to 254 and
    // the zero goes to 255. After such a cut the image is full, so later records and the end tag
    // are dropped.
    if (at >= image.size() - 1)
      break;
    image[at++] = static_cast<std::uint8_t>(c);
  }
  if (at < image.size())
    image[at++] = 0;
}

void put_tag(Sim_Eeprom_Images::Image& image, std::size_t& at, std::uint8_t tag) {
  if (at < image.size())
    image[at++] = tag;
}

std::string text_property(const Sim_Properties* sim, const char* key, const char* fallback) {
  std::string value;
  if (sim && sim->has_property(key, value))
    return value;
  return fallback;
}

// The zero checksum of IPMI FRU areas and records.
std::uint8_t zero_checksum(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
  unsigned sum = 0;
  for (std::size_t i = from; i < to; ++i)
    sum += bytes[i];
  // Negating the low byte of the sum makes the whole add up to 0 modulo 256: a sum of 0x1F0 gives
  // 0x10, and together they make 0x200.
  return static_cast<std::uint8_t>(-static_cast<int>(sum & 0xFF));
}

void put_ascii_field(std::vector<std::uint8_t>& area, const std::string& text) {
  // The top two bits mark 8-bit text and the low six hold the length, so four characters give
  // 0xC4. The text must be at most 63 bytes, and not exactly 1, as that gives 0xC1, the
  // end-of-fields mark.
  area.push_back(static_cast<std::uint8_t>(0xC0 | text.size()));
  area.insert(area.end(), text.begin(), text.end());
}

} // namespace

Sim_Eeprom_Images::Image Sim_Eeprom_Images::cpu_image(const Sim_Properties* sim, std::uint32_t vid, std::uint32_t pid,
                                                      std::uint32_t did) {
  Image image{};
  image[0] = 0xC0;
  const std::uint32_t ids[3] = {vid, pid, did};
  for (int i = 0; i < 3; ++i) {
    // Ids go low byte first and only their low 16 bits are kept: 0x1234 is stored as 0x34, 0x12.
    image[static_cast<std::size_t>(1 + 2 * i)] = static_cast<std::uint8_t>(ids[i]);
    image[static_cast<std::size_t>(2 + 2 * i)] = static_cast<std::uint8_t>(ids[i] >> 8);
  }
  std::int32_t memory = 0;
  // The memory size goes high byte first, opposite to the ids: 0x00020000 becomes 00 02 00 00.
  // Without the setting it stays 0.
  if (sim && sim->get_property("mem_size", memory))
    for (int i = 0; i < 4; ++i)
      image[static_cast<std::size_t>(9 + i)] =
          static_cast<std::uint8_t>(static_cast<std::uint32_t>(memory) >> (24 - 8 * i));
  std::size_t at = 17;
  put_text(image, at, 0, text_property(sim, "board_desc", "Simulated processor"));
  std::string dut_file;
  if (sim && sim->has_property("dut_eeprom_file", dut_file))
    put_text(image, at, 2, dut_file);
  // This image closes with tag 1, whereas the DUT image closes with tag 5, the parser's end tag.
  put_tag(image, at, 1);
  return image;
}

Sim_Eeprom_Images::Image Sim_Eeprom_Images::dut_image(const Sim_Properties* sim) {
  Image image{};
  std::size_t at = 0;
  // Tags 0, 7 and 8 are once-only for Dut_Eeprom_Parser, so each is written at most once.
  put_text(image, at, 0, text_property(sim, "dut_desc", "Simulated DUT"));
  std::string value;
  if (sim && sim->has_property("data_params", value))
    put_text(image, at, 7, value);
  if (sim && sim->has_property("fpga_image", value))
    put_text(image, at, 8, value);
  put_tag(image, at, 5);
  return image;
}

Sim_Eeprom_Images::Image Sim_Eeprom_Images::fru_image() {
  std::vector<std::uint8_t> bytes(8, 0);
  bytes[0] = 1;
  bytes[3] = 1; // the board area follows the header

  const std::size_t board = bytes.size();
  const std::uint32_t minutes = 6916065;
  bytes.insert(bytes.end(), {1, 0, 0, static_cast<std::uint8_t>(minutes), static_cast<std::uint8_t>(minutes >> 8),
                             static_cast<std::uint8_t>(minutes >> 16)});
  put_ascii_field(bytes, "Tarvex");
  put_ascii_field(bytes, "zorv");
  put_ascii_field(bytes, "00000000");
  put_ascii_field(bytes, "00000000");
  put_ascii_field(bytes, "");
  bytes.push_back(0xC1);
  // Areas are multiples of 8 bytes, counting the checksum. Here 38 bytes get one byte of padding
  // and the checksum, 40 in all, so the length byte becomes 5.
  while ((bytes.size() - board + 1) % 8 != 0)
    bytes.push_back(0);
  bytes.push_back(0);
  // The length is covered by the checksum and must be set before it.
  bytes[board + 1] = static_cast<std::uint8_t>((bytes.size() - board) / 8);
  bytes.back() = zero_checksum(bytes, board, bytes.size() - 1);

  bytes[5] = static_cast<std::uint8_t>(bytes.size() / 8);
  for (int output = 0; output < 6; ++output) {
    const std::size_t header = bytes.size();
    const bool last = output == 5;
    // Record type, format version 2 with bit 0x80 on the last record to end the list, data length
    // 13, then two checksums filled in below.
    bytes.insert(bytes.end(), {0x01, static_cast<std::uint8_t>(last ? 0x82 : 0x02), 13, 0, 0});
    const std::size_t data = bytes.size();
    bytes.insert(bytes.end(), 13, 0);
    bytes[data] = static_cast<std::uint8_t>(output);
    // The voltage counts in steps of 10 mV, so 180 is 1.80 V.
    if (output == 0)
      bytes[data + 1] = 180;
    bytes[header + 3] = zero_checksum(bytes, data, data + 13);
    // Covers the record checksum as well, so it has to be computed second.
    bytes[header + 4] = zero_checksum(bytes, header, header + 4);
  }
  // The header checksum comes last because it covers the area offsets in bytes 3 and 5.
  bytes[7] = zero_checksum(bytes, 0, 7);

  Image image{};
  for (std::size_t i = 0; i < bytes.size() && i < image.size(); ++i)
    image[i] = bytes[i];
  return image;
}
