/*
 * Feeds hand-built EEPROM images to Cypress_Eeprom_Parser::parse and checks the record it fills.
 * The first test covers the fixed bytes and the tagged texts from byte 17 on, the second how a
 * text ends or is cut.
 */
#include "krdll/boards/eeprom/Cypress_Eeprom_Parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 256-byte CPU EEPROM image with the given bytes from byte 17 on.
std::vector<std::uint8_t> image(const std::string& records) {
  std::vector<std::uint8_t> bytes(256, 0);
  bytes[0] = 0xC0;
  bytes[9] = 0x00;
  bytes[10] = 0x10;
  bytes[11] = 0x00;
  bytes[12] = 0x02;
  bytes[16] = 0x64;
  std::copy(records.begin(), records.end(), bytes.begin() + 17);
  return bytes;
}

TEST(Cypress_Eeprom_Parser, RecordsByTag) {
  const struct {
    const char* name;
    // The length is given because the bytes contain zeros, where a plain literal would end. Tag 0
    // starts a description, tag 2 a DUT file name, and tag 1 ends the walk.
    std::string records;
    const char* description;
    const char* dut_file;
  } cases[] = {
      {"both texts", std::string("\0Board A\0\2dut.bin\0\1", 19), "Board A", "dut.bin"},
      {"unknown tags are skipped", std::string("\x7f\x09\0Board B\0\1", 12), "Board B", ""},
      {"the end tag stops the walk", std::string("\1\0Not read\0", 11), "", ""},
      {"a later record replaces an earlier one", std::string("\0A\0\0B\0\1", 7), "B", ""},
  };
  for (const auto& c : cases) {
    Cypress_Eeprom record{};
    record.vid = 0x1234;
    // Old text shows that parse clears the part name while it leaves vid alone.
    std::snprintf(record.cpu_part, sizeof record.cpu_part, "stale");
    const auto bytes = image(c.records);
    Cypress_Eeprom_Parser::parse(bytes.data(), bytes.size(), record);
    EXPECT_STREQ(record.description, c.description) << c.name;
    EXPECT_STREQ(record.dut_eeprom_file, c.dut_file) << c.name;
    EXPECT_EQ(record.vid, 0x1234u) << c.name << ": the ids stay";
    EXPECT_STREQ(record.cpu_part, "") << c.name;
    // Bytes 9 to 12, most significant first: 00 10 00 02.
    EXPECT_EQ(record.memory_size, 0x00100002u);
    EXPECT_EQ(record.memory_speed, 0x64u);
  }
}

TEST(Cypress_Eeprom_Parser, UnterminatedOrOverlongTexts) {
  std::vector<std::uint8_t> bytes(256, 'x');
  bytes[17] = 0;
  Cypress_Eeprom record{};
  Cypress_Eeprom_Parser::parse(bytes.data(), bytes.size(), record);
  EXPECT_STREQ(record.description, "") << "no terminating zero: the walk ends";

  bytes[255] = 0;
  Cypress_Eeprom_Parser::parse(bytes.data(), bytes.size(), record);
  // Bytes 18 to 254 give 237 characters, more than the field can hold.
  EXPECT_EQ(std::string(record.description).size(), sizeof(KrStr128) - 1) << "cut to the field";
}

} // namespace
