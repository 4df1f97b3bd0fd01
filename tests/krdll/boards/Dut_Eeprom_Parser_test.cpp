/*
 * Checks how a tagged DUT EEPROM image becomes a record of texts: which tags fill which fields,
 * which tags may repeat, and where the walk through the bytes stops. The first two tests build
 * their images with image(); the last two lay out raw bytes, because they need a one-byte payload
 * or a missing terminator. Every parse gets a fresh zeroed record, so an empty text in an
 * expectation means that nothing was stored there or that it was cleared again.
 */
#include "krdll/boards/eeprom/Dut_Eeprom_Parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 256-byte image of tagged texts; the end tag is the caller's.
std::vector<std::uint8_t> image(const std::vector<std::pair<int, std::string>>& records) {
  std::vector<std::uint8_t> bytes;
  for (const auto& [tag, text] : records) {
    bytes.push_back(static_cast<std::uint8_t>(tag));
    // The end tag and tags above 10 go in as lone bytes, without text or terminator: {0x7F, ""}
    // adds one byte, while {1, "B"} adds 1, 'B', 0.
    if (tag != Dut_Eeprom_Parser::end_tag && tag <= 10) {
      bytes.insert(bytes.end(), text.begin(), text.end());
      bytes.push_back(0);
    }
  }
  // Zero is itself a valid tag, so the padding does not end the walk; the caller's end tag has to.
  bytes.resize(256, 0);
  return bytes;
}

TEST(Dut_Eeprom_Parser, TagsFillTheirFields) {
  // The tag 1 record behind the end tag must not replace revision "B".
  Dut_Eeprom record{};
  const auto bytes = image({{0, "AD9999 quad 14-bit ADC"},
                            {1, "B"},
                            {6, "unpack14 -c 4 -s"},
                            {7, "13 0"},
                            {8, "fw_a"},
                            {9, "panel"},
                            {10, "http://example.com/a"},
                            {5, ""},
                            {1, "after the end"}});
  ASSERT_TRUE(Dut_Eeprom_Parser::parse(bytes.data(), bytes.size(), record));
  // Tag 0 fills two fields: the whole text, and its first word as the short name. Tag 6 is split
  // at its first space in the same way, into unpacker and options.
  EXPECT_STREQ(record.dut_name, "AD9999");
  EXPECT_STREQ(record.dut_full_name, "AD9999 quad 14-bit ADC");
  EXPECT_STREQ(record.revision, "B");
  EXPECT_STREQ(record.unpacker, "unpack14");
  EXPECT_STREQ(record.unpacker_opts, "-c 4 -s");
  EXPECT_STREQ(record.data_params, "13 0");
  EXPECT_STREQ(record.firmware_location, "fw_a");
  EXPECT_STREQ(record.control_panel, "panel");
  EXPECT_STREQ(record.man_url, "http://example.com/a");
}

TEST(Dut_Eeprom_Parser, OnceOnlyTagsAndRepeatableOnes) {
  const struct {
    const char* name;
    std::vector<std::pair<int, std::string>> records;
    bool accepted;
    const char* mfg_date;
  } cases[] = {
      {"tag 0 twice is refused", {{0, "A"}, {0, "B"}, {5, ""}}, false, ""},
      {"tag 7 twice is refused", {{7, "1 0"}, {7, "2 0"}, {5, ""}}, false, ""},
      {"tag 2 twice: the second wins", {{2, "2020"}, {2, "2021"}, {5, ""}}, true, "2021"},
      {"bytes above 10 are skipped", {{0x7F, ""}, {2, "2022"}, {5, ""}}, true, "2022"},
  };
  for (const auto& c : cases) {
    Dut_Eeprom record{};
    // No case holds a tag 3 record, so this text can vanish only if the refusal clears fields the
    // image never mentioned.
    std::snprintf(record.good, sizeof record.good, "stale");
    const auto bytes = image(c.records);
    EXPECT_EQ(Dut_Eeprom_Parser::parse(bytes.data(), bytes.size(), record), c.accepted) << c.name;
    EXPECT_STREQ(record.mfg_date, c.mfg_date) << c.name;
    if (!c.accepted) {
      EXPECT_STREQ(record.good, "") << c.name << ": a refused image clears the whole record";
    }
  }
}

// The Good record is one raw byte, as the EEPROM editor writes it, or a
// zero-terminated text, as boards in the field carry it (a printable first
// byte): either way the record after it is read too, and a last Good byte
// keeps the walk short of the end tag's neighbours.
TEST(Dut_Eeprom_Parser, GoodIsOneByteOrATextAndTheNextRecordFollows) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* good;
    const char* revision;
  } cases[] = {
      {"good then revision", {3, 1, 1, 'B', 0, 5}, "1", "B"},
      {"not good then revision", {3, 0, 1, 'C', 0, 5}, "0", "C"},
      {"good as the last byte", {3}, "", ""},
      {"good as a text", {3, 'P', 'A', 'S', 'S', 0, 1, 'D', 0, 5}, "PASS", "D"},
      {"good as a one-letter text", {3, '1', 0, 1, 'E', 0, 5}, "1", "E"},
      {"good as an unterminated text", {3, 'P', 'A'}, "", ""},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = c.bytes;
    // Taken before the padding, so the parser is told the case's true length: {3} is passed as one
    // byte, with no payload to read.
    const std::size_t size = bytes.size();
    bytes.resize(256, 0);
    Dut_Eeprom record{};
    EXPECT_TRUE(Dut_Eeprom_Parser::parse(bytes.data(), size, record)) << c.name;
    EXPECT_STREQ(record.good, c.good) << c.name;
    EXPECT_STREQ(record.revision, c.revision) << c.name;
  }
}

TEST(Dut_Eeprom_Parser, UnterminatedTextEndsTheWalk) {
  // No zero follows tag 1 anywhere in the 256 bytes. The parse still succeeds, but the unfinished
  // text is not stored.
  std::vector<std::uint8_t> bytes(256, 'x');
  bytes[0] = 1;
  Dut_Eeprom record{};
  EXPECT_TRUE(Dut_Eeprom_Parser::parse(bytes.data(), bytes.size(), record));
  EXPECT_STREQ(record.revision, "");
}

} // namespace
