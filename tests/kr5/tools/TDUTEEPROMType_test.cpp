/*
 * Checks the tagged records of a DUT's 256-byte image in both directions. Build writes the
 * non-empty texts in a fixed order, with Good as a tag and one value byte, then the end tag 5 and
 * zeros. Parse walks the records from byte 0 until that tag or the end of the image, reporting
 * unknown tags through a callback. The helpers below build and inspect raw images, so each
 * direction is tested without relying on the other.
 */
#include "kr5/tools/TDUTEEPROMType.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using T = TDUTEEPROMType;

// The bytes go to the front and must number at most 256. With the default filler, a walk that
// meets no end tag goes on through the zeros as empty Device records.
TEEPROMImage imageOf(const std::vector<std::uint8_t>& bytes, std::uint8_t rest = 0) {
  TEEPROMImage image;
  image.fill(rest);
  std::copy(bytes.begin(), bytes.end(), image.begin());
  return image;
}

std::vector<std::uint8_t> head(const TEEPROMImage& image, std::size_t n) { return {image.begin(), image.begin() + n}; }

bool zeroFrom(const TEEPROMImage& image, std::size_t at) {
  return std::all_of(image.begin() + static_cast<std::ptrdiff_t>(at), image.end(), [](auto b) { return b == 0; });
}

TEST(TDUTEEPROMType, BuildsRecordsInTheEditorsOrder) {
  T::Fields device;
  device.Text[T::Device] = "AD9999BCP";
  device.Good = true;
  TEEPROMImage image;
  ASSERT_TRUE(T::Build(device, image));
  // One tag, nine characters and a zero make 11 bytes; Good takes two (3, 1) and the end tag one,
  // 14 in all.
  EXPECT_EQ(head(image, 14), (std::vector<std::uint8_t>{0, 'A', 'D', '9', '9', '9', '9', 'B', 'C', 'P', 0, 3, 1, 5}));
  EXPECT_TRUE(zeroFrom(image, 14));

  ASSERT_TRUE(T::Build(T::Fields{}, image));
  // Empty texts get no record, but Good is written even when false.
  EXPECT_EQ(head(image, 3), (std::vector<std::uint8_t>{3, 0, 5}));
  EXPECT_TRUE(zeroFrom(image, 3));

  T::Fields all;
  const T::Tag order[] = {T::Device,  T::BaseFirmware, T::UnpackerName, T::UnpackerParams, T::ControlPanel,
                          T::Revision, T::MfgDate,     T::TestDate,     T::ManualURL};
  // Each text is a letter derived from its tag, so Revision, tag 1, holds "b" and a swapped pair
  // of records would show.
  for (T::Tag tag : order)
    all.Text[tag] = QString(QChar('a' + tag));
  ASSERT_TRUE(T::Build(all, image));
  std::vector<std::uint8_t> expected;
  for (T::Tag tag : order) {
    // Good has its place between the two dates.
    if (tag == T::TestDate)
      expected.insert(expected.end(), {3, 0});
    expected.insert(expected.end(), {tag, static_cast<std::uint8_t>('a' + tag), 0});
  }
  expected.push_back(5);
  EXPECT_EQ(head(image, expected.size()), expected);
}

TEST(TDUTEEPROMType, RecordsThatDoNotFitAreRefusedWhole) {
  T::Fields fields;
  fields.Text[T::Device] = QString(251, 'x'); // 253 bytes, Good 2, End 1: exactly 256
  TEEPROMImage image;
  EXPECT_TRUE(T::Build(fields, image));
  EXPECT_EQ(image[255], 5);
  // One more character costs three bytes with its tag and zero, which takes the total to 259.
  fields.Text[T::ManualURL] = "u";
  image.fill(0xAA);
  EXPECT_FALSE(T::Build(fields, image));
  EXPECT_TRUE(zeroFrom(image, 0));
}

TEST(TDUTEEPROMType, ParsesWhatTheImageHolds) {
  std::vector<int> unknown;
  const auto note = [&](int tag) { unknown.push_back(tag); };
  T::Fields f;

  EXPECT_TRUE(T::Parse(imageOf({}, 0xFF), f, "Blank EEPROM", note));
  for (T::Tag tag : {T::Device, T::Revision, T::MfgDate, T::TestDate, T::UnpackerName, T::UnpackerParams,
                     T::BaseFirmware, T::ControlPanel, T::ManualURL})
    EXPECT_EQ(f.Text[tag], "Blank EEPROM") << int(tag);
  EXPECT_FALSE(f.Good);

  // The fields still hold the blank texts of the parse above, so this also shows that Parse starts
  // from empty fields.
  EXPECT_FALSE(T::Parse(imageOf({}), f, "Blank EEPROM", note));
  EXPECT_EQ(f, T::Fields{}) << "an all-zero image is a row of empty Device records";

  // Tags are read as signed bytes, hence -128 for 0x80. Both unknown records are skipped up to
  // their zero, and the walk goes on to Revision.
  EXPECT_FALSE(T::Parse(imageOf({11, 'z', 0, 0x80, 'y', 0, 1, 'B', 0, 3, 0x80, 5}), f, "", note));
  EXPECT_EQ(unknown, (std::vector<int>{11, -128}));
  EXPECT_EQ(f.Text[T::Revision], "B");
  EXPECT_FALSE(f.Good) << "a Good byte of 0x80 is not good";

  EXPECT_FALSE(T::Parse(imageOf({0, 'A', 0, 0, 'B', 0, 3, 1, 5, 1, 'X', 0}), f, "", note));
  EXPECT_EQ(f.Text[T::Device], "B") << "the last occurrence wins";
  EXPECT_TRUE(f.Good);
  EXPECT_EQ(f.Text[T::Revision], "") << "nothing after the end tag";
}

TEST(TDUTEEPROMType, NothingPastTheImageIsRead) {
  T::Fields f;
  TEEPROMImage image;
  // With no zero in the image, the text takes the 255 bytes after its tag and must stop there.
  image.fill('t');
  image[0] = T::TestDate;
  EXPECT_FALSE(T::Parse(image, f, "", {}));
  EXPECT_EQ(f.Text[T::TestDate], QString(255, 't'));

  image.fill(0);
  // Tags fall on even positions, so the 5 at 253 is text of the record that starts at 252. The
  // zero at 254 ends it, and the Good tag at 255 has no value byte left, so Good stays false.
  image[253] = 5; // an end the walk never reaches: the zeros are Device records
  image[254] = 0;
  image[255] = T::Good;
  EXPECT_FALSE(T::Parse(image, f, "", {}));
  EXPECT_FALSE(f.Good);
}

TEST(TDUTEEPROMType, TextDumpHoldsTenLines) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  T::Fields f;
  f.Text[T::Device] = "AD9999";
  f.Text[T::ManualURL] = "http://example.com";
  f.Text[T::TestDate] = "16 Dec 2026";
  f.Good = true;
  const QString name = folder.filePath("DUT_EEPROM.txt");
  ASSERT_TRUE(T::DumpText(f, name));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The lines have an order of their own: Manual URL comes before Revision here, but last among
  // the records of the image.
  EXPECT_EQ(file.readAll().toStdString(), "Device: AD9999\nBase Firmware: \nUnpacker Name: \nUnpacker Params: \n"
                                          "Control Panel: \nManual URL: http://example.com\nRevision: \n"
                                          "Mfg Date: \nTest Date: 16 Dec 2026\nGood: True\n");
  // The folder does not exist, so the file can't be opened, and DumpText returns false.
  EXPECT_FALSE(T::DumpText(f, folder.filePath("missing/DUT_EEPROM.txt")));
}

} // namespace
