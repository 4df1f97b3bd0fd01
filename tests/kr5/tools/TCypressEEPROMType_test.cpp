/*
 * Pins down the 256-byte image that Build makes from seven typed strings and that Parse turns back
 * into them. Bytes 1 to 16 hold the header numbers; from RecordsStart, byte 17, come records of a
 * tag, a text and a zero, closed by End. Parse returns true for an image of nothing but 0xFF and
 * false for the other images tried here. DumpText writes the same fields as labelled lines.
 */
#include "kr5/tools/TCypressEEPROMType.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using T = TCypressEEPROMType;

// Both ends are inclusive, so 1 to 4 gives four bytes; the ends must lie inside the image.
std::vector<std::uint8_t> bytes(const TEEPROMImage& image, std::size_t from, std::size_t to) {
  return {image.begin() + static_cast<std::ptrdiff_t>(from), image.begin() + static_cast<std::ptrdiff_t>(to + 1)};
}

TEST(TCypressEEPROMType, BuildsTheHeaderAndBothRecords) {
  TEEPROMImage image;
  ASSERT_TRUE(T::Build({"400", "2007", "70000", "", "65536", "100000000", ""}, image));
  EXPECT_EQ(image[0], 0xC0);
  // The two IDs are hexadecimal and stored low byte first: 400 gives 00 04 and 2007 gives 07 20.
  EXPECT_EQ(bytes(image, 1, 4), (std::vector<std::uint8_t>{0x00, 0x04, 0x07, 0x20}));
  EXPECT_EQ(bytes(image, 5, 6), (std::vector<std::uint8_t>{0x70, 0x11})) << "70000 keeps its low 16 bits: 4464";
  // Depth and speed are stored high byte first, unlike the IDs and the version: 65536 is
  // 0x00010000 and gives 00 01 00 00.
  EXPECT_EQ(bytes(image, 9, 12), (std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x00}));
  EXPECT_EQ(bytes(image, 13, 16), (std::vector<std::uint8_t>{0x05, 0xF5, 0xE1, 0x00}));
  // Empty texts still get their records: tag 0 and a zero, tag 2 and a zero, then End, which is 1.
  EXPECT_EQ(bytes(image, 17, 21), (std::vector<std::uint8_t>{0x00, 0x00, 0x02, 0x00, 0x01}));

  T::Fields back;
  EXPECT_FALSE(T::Parse(image, back, "Blank EEPROM", {}));
  EXPECT_EQ(back, (T::Fields{"400", "2007", "4464", "", "65536", "100000000", ""}));
}

TEST(TCypressEEPROMType, NumbersReadAsTyped) {
  const struct {
    const char* depth;
    std::uint8_t first;
  } cases[] = {{"  12x", 0}, {"abc", 0}, {"99999999999", 0xFF}};
  // Reading skips leading spaces and stops at the first character that is no digit. A number
  // beyond 32 bits does not wrap, which would make the first byte 0x48 here.
  for (const auto& c : cases) {
    TEEPROMImage image;
    ASSERT_TRUE(T::Build({"", "", "", "", c.depth, "", ""}, image));
    EXPECT_EQ(image[9], c.first) << c.depth;
  }
  TEEPROMImage image;
  ASSERT_TRUE(T::Build({"", "", "", "", "  12x", "", ""}, image));
  EXPECT_EQ(image[12], 12);
}

TEST(TCypressEEPROMType, TextsThatDoNotFitAreRefusedWhole) {
  TEEPROMImage image;
  // An exact fit: 17 header bytes, 204 for the description record, 34 for the file record and 1
  // for End make 256.
  EXPECT_TRUE(T::Build({"", "", "", QString(202, 'd'), "", "", QString(32, 'f')}, image));
  EXPECT_EQ(image[255], T::End);
  // The filler shows that a refused Build clears the image and leaves no half-written records.
  image.fill(0xAA);
  EXPECT_FALSE(T::Build({"", "", "", QString(203, 'd'), "", "", QString(32, 'f')}, image));
  EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](auto b) { return b == 0; }));
}

TEST(TCypressEEPROMType, ParsesBlankZeroAndUnknownRecords) {
  TEEPROMImage image;
  T::Fields f;
  image.fill(0xFF);
  EXPECT_TRUE(T::Parse(image, f, "Blank EEPROM", {}));
  EXPECT_EQ(f, (T::Fields{"Blank EEPROM", "Blank EEPROM", "Blank EEPROM", "Blank EEPROM", "Blank EEPROM",
                          "Blank EEPROM", "Blank EEPROM"}));

  // The header numbers read as 0, and the rest is a run of empty Description records.
  image.fill(0);
  EXPECT_FALSE(T::Parse(image, f, "", {}));
  EXPECT_EQ(f, (T::Fields{"0", "0", "0", "", "0", "0", ""}));

  std::vector<int> unknown;
  // Tag 3 is unknown: it is reported once and its text skipped. Tag 2 gives the file and tag 0 the
  // description; what follows End, the 1, is ignored.
  const std::uint8_t records[] = {3, 'x', 0, 2, 'f', '.', 'b', 'i', 'n', 0, 0, 'D', 0, 1, 0, 'z', 0};
  std::copy(std::begin(records), std::end(records), image.begin() + T::RecordsStart);
  EXPECT_FALSE(T::Parse(image, f, "", [&](int tag) { unknown.push_back(tag); }));
  EXPECT_EQ(unknown, std::vector<int>{3});
  EXPECT_EQ(f.DUTFile, "f.bin");
  EXPECT_EQ(f.Description, "D");

  // The tag sits at byte 17, so the text runs from byte 18 to 255, which is 238 characters with no
  // closing zero.
  image.fill('d');
  image[T::RecordsStart] = T::Description;
  EXPECT_FALSE(T::Parse(image, f, "", {}));
  EXPECT_EQ(f.Description, QString(256 - 18, 'd')) << "an unterminated text ends with the image";
}

TEST(TCypressEEPROMType, TextDumpHoldsSevenLines) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString name = folder.filePath("Cypress_EEPROM.txt");
  ASSERT_TRUE(T::DumpText({"400", "2007", "3", "Board", "65536", "125", "dut.bin"}, name));
  QFile file(name);
  // Opened without text mode, so the comparison covers the exact line endings as well.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), "VID: 400\nPID: 2007\nVersion: 3\nDescription: Board\n"
                                          "Memory Depth: 65536\nMax Mem Speed (MHz): 125\nDUT EEPROM File: dut.bin\n");
}

} // namespace
