/*
 * Turns raw packets into text. The sequence dump tests the command byte, then walks the items:
 * item_size gives the length of each, and write_item prints it once the whole item is known to lie
 * inside the packet. The pin dump walks two-byte entries, a pin id and a configuration byte, and
 * takes the names from write_pin_name. The byte dump prints any buffer without interpreting it.
 */
#include "krdll/description/sequences/Packet_Dumps.h"

#include "krdll/log/Flags_Saver.h"

#include <iomanip>
#include <iterator>
#include <string>

namespace {

constexpr std::uint8_t sequence_command = 5;
constexpr std::uint8_t pin_config_command = 4;
// Items start right after these header bytes; the dump finds the end from count and does not read
// the header's own length.
constexpr std::size_t sequence_header_size = 6;
constexpr unsigned last_item_id = 16;

// Size of the item at offset, id byte included; 0 when the packet ends
// before the byte that gives it.
std::size_t item_size(const std::uint8_t* bytes, std::size_t count, std::size_t offset) {
  // Most ids have a fixed size, so an id missing from the cases counts as 3 bytes. A wrong size
  // here would make the walk read the following items from the middle.
  const unsigned id = bytes[offset];
  switch (id) {
  case 2:
  case 14:
    if (offset + 2 >= count)
      return 0;
    // Byte 2 counts bits for id 2 and bytes for id 14: with 9 there, id 2 takes 3 + 2 = 5 bytes
    // and id 14 takes 3 + 9 = 12.
    return id == 2 ? 3 + (bytes[offset + 2] + 7u) / 8 : 3 + bytes[offset + 2];
  case 3:
  case 4:
  case 6:
  case 7:
    return 2;
  case 5:
    return 4;
  case 8:
    return 6;
  case 9:
    return 10;
  case 12:
    return 5;
  case 16:
    return 9;
  default:
    return 3;
  }
}

std::uint32_t word32(const std::uint8_t* bytes) {
  // Least significant byte first. The top byte is widened to unsigned before the shift, because a
  // value of 0x80 or more shifted by 24 would not fit a signed int.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void write_item(std::ostream& out, const std::uint8_t* item) {
  static constexpr const char* names[] = {"SPI_IDLE",
                                          "SPI_RD",
                                          "SPI_WR",
                                          "PIN_OUTPUT_ENABLE",
                                          "PIN_SET",
                                          "PORT_FPGA_SET_OPTIONS",
                                          "PORT_FPGA_GET_OPTIONS",
                                          "PORT_FPGA_SET_STATE",
                                          nullptr,
                                          nullptr,
                                          "WAIT",
                                          "SPI_RD_AUTO",
                                          "SPI_WR_AUTO",
                                          "I2C_RD",
                                          "I2C_WR",
                                          "DCM_ADV",
                                          "DCM_SCAN"};
  // The caller has checked that the whole item is present, so the words at offsets 2 and 6 can be
  // read without another test. Ids 8 and 9 print their own operands, which is why their entries in
  // names are null.
  const unsigned id = item[0];
  if (id == 8) {
    const std::uint32_t address = word32(item + 2);
    out << "MM_RD: " << std::dec << address << "[" << std::hex << address << "]" << std::dec;
  } else if (id == 9) {
    const std::uint32_t address = word32(item + 2);
    const std::uint32_t value = word32(item + 6);
    out << "MM_WR: addr:" << std::dec << address << "[" << std::hex << address << "] val:" << std::dec << value << "["
        << std::hex << value << "]" << std::dec;
  } else {
    out << (id <= last_item_id && names[id] ? names[id] : "Unknown");
  }
}

const char* pin_name(unsigned id) {
  static constexpr const char* lines[] = {"CONF_DONE",      "CY_VALID",     "CY_REQ",      "LOAD_STATE", "STATE3",
                                          "STATE2",         "STATE1",       "STATE0",      "CONF_INITB", "CONF_DIN",
                                          "CONF_CCLK",      "PROGRAMB",     "NPOWER_EN",   "FPGA_RESET", "PWR_DETECT",
                                          "BANK8_VCCO_SEL", "DUT_VCCO_SEL", "DUT_PRESENSE"};
  static constexpr const char* spi[] = {"SPI_SCLK", "SPI_MOSI", "SPI_MISO", "SPI_SS", "SPI_EX_MOSI_EN"};
  // Ids 0 to 17 index lines directly and 48 to 52 index spi; null tells write_pin_name to try the
  // numbered sets.
  if (id < std::size(lines))
    return lines[id];
  if (id >= 48 && id <= 52)
    return spi[id - 48];
  return nullptr;
}

void write_pin_name(std::ostream& out, unsigned id) {
  static constexpr const char* set_lines[] = {"PIN_SPI_SCLK", "PIN_SPI_MOSI", "PIN_SPI_MISO", "PIN_SPI_SS",
                                              "PIN_SPI_EX_MOSI_EN"};
  std::string name;
  // Ids 53 to 72 form four sets of five lines: 53 gives 5 / 5 = 1 and remainder 0, "Set:1,
  // PIN_SPI_SCLK", while 72 gives 24 / 5 = 4 and remainder 4, "Set:4, PIN_SPI_EX_MOSI_EN".
  if (const char* fixed = pin_name(id))
    name = fixed;
  else if (id >= 53 && id <= 72)
    name = "Set:" + std::to_string((id - 48) / 5) + ", " + set_lines[(id - 48) % 5];
  else
    name = "Unknown";
  // The name is built as one string first, since setw pads only the next output.
  out << std::setw(20) << name;
}

} // namespace

void dump_byte_stream(std::ostream& out, const std::uint8_t* bytes, std::size_t count) {
  Flags_Saver saver(out);
  out << std::dec << "num_bytes:" << count << '\n';
  for (std::size_t i = 0; i < count; ++i)
    out << std::setw(3) << i << ' ';
  out << '\n' << std::hex;
  for (std::size_t i = 0; i < count; ++i)
    out << std::setw(3) << static_cast<unsigned>(bytes[i]) << ' ';
}

void dump_sequence_packet(std::ostream& out, const std::uint8_t* bytes, std::size_t count) {
  Flags_Saver saver(out);
  if (count == 0 || bytes[0] != sequence_command) {
    out << "data stream not a sequence command";
    return;
  }
  out << std::dec << "num_bytes:" << count << '\n';
  bool first = true;
  for (std::size_t offset = sequence_header_size; offset < count;) {
    // An unknown id has no known size, so the walk cannot find the item after it and stops.
    if (bytes[offset] > last_item_id)
      break;
    const std::size_t size = item_size(bytes, count, offset);
    // The loop condition keeps offset below count, so the unsigned subtraction cannot wrap. Every
    // size that passes is at least 2, so the loop advances.
    if (size == 0 || size > count - offset)
      break;
    if (!first)
      out << '\n';
    first = false;
    out << "\t\t";
    write_item(out, bytes + offset);
    offset += size;
  }
}

void dump_pin_config_packet(std::ostream& out, const std::uint8_t* bytes, std::size_t count) {
  Flags_Saver saver(out);
  if (count == 0 || bytes[0] != pin_config_command) {
    out << "data stream not for pin configuration";
    return;
  }
  // Two leading bytes, then two per pin: a count of 7 gives 2 pins, and the odd last byte is
  // ignored here and by the loop.
  out << std::dec << std::left << "Num pins:" << (count < 2 ? 0 : (count - 2) / 2) << '\n';
  for (std::size_t offset = 2; offset + 1 < count; offset += 2) {
    if (offset > 2)
      out << '\n';
    const unsigned configuration = bytes[offset + 1];
    write_pin_name(out, bytes[offset]);
    // The low three bits pick the port letter, the next three the bit, and 0x40 the direction:
    // 0x4B prints port D, bit 1, output yes.
    out << "[port:" << static_cast<char>('A' + (configuration & 7))
        << " bit:" << static_cast<char>('0' + ((configuration >> 3) & 7))
        << " output:" << ((configuration & 0x40) ? "yes" : "no") << "]";
  }
}
