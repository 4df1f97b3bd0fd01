/*
 * Reads labelled items out of small text files, as a byte stream and as a list of lines, and
 * checks what number and byte dumps leave on disk. Files a test creates are made in the fixture's
 * temporary folder. The dump switch DumpNumericData is a global shared by all tests, so the
 * fixture clears it after each one. Tests that count log messages create the capture first, then
 * initialise the utility module, and finalise it before the capture goes.
 */
#include "kr5/core/DataFileItems.h"

#include "kr5/core/TDataFileKeys.h"
#include "kr5/core/TXYData.h"
#include "kr5/core/Utility.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include "platform/dataflow/RealBuffer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <sys/stat.h>

namespace {

// KR_TEST_FIXTURES has to expand to a plain string literal, because it is joined to the rest of
// the path at compile time.
const QString channelFile = QStringLiteral(KR_TEST_FIXTURES "/datafiles/Alpha.Time_Domain_Data");

class DataFileItemsTest : public ::testing::Test {
protected:
  // Runs after a failed assertion too, so a test that stops early cannot leave dumping on for the
  // next one in the same process.
  void TearDown() override { DumpNumericData = false; }

  // Uses EXPECT because a function that returns a value cannot contain ASSERT; the path comes back
  // even when the write failed.
  QString write(const char* name, const QByteArray& content) {
    const QString path = folder.filePath(name);
    EXPECT_TRUE(kr::test::writeFile(path, content));
    return path;
  }

  QTemporaryDir folder;
};

TEST_F(DataFileItemsTest, ItemByKeyInBothForms) {
  // The old content shows that a found item replaces the target instead of being appended to it.
  QByteArray stream = "old";
  EXPECT_TRUE(GetDataItem(channelFile, TDataFileKeys::ChannelNameKey, stream, false));
  EXPECT_EQ(stream, "Alpha");
  // With true each line of the value ends in a line feed; with false this one-line value has none.
  EXPECT_TRUE(GetDataItem(channelFile, TDataFileKeys::ChannelNameKey, stream, true));
  EXPECT_EQ(stream, "Alpha\n");

  // Lines trimmed, the empty line skipped, the value ends at the next key.
  QStringList lines{"old"};
  EXPECT_TRUE(GetDataItem(channelFile, TDataFileKeys::ChannelCommentKey, lines));
  EXPECT_EQ(lines, (QStringList{"First line of the comment", "Second line", "Third line"}));
  EXPECT_TRUE(GetDataItem(channelFile, TDataFileKeys::ChannelCommentKey, stream, true));
  EXPECT_EQ(stream, "First line of the comment\nSecond line\nThird line\n");
}

TEST_F(DataFileItemsTest, LabelLinesAndEdges) {
  const QString file = write("items", "  // Channel Name   \n"
                                      "first\n"
                                      "// Channel Name\n"
                                      "second\n"
                                      "// Channel Color\n"
                                      "// Channel Data Type and more\n"
                                      "td\n");
  QStringList lines;
  // Indented label line; only the first occurrence counts.
  EXPECT_TRUE(GetDataItem(file, TDataFileKeys::ChannelNameKey, lines));
  EXPECT_EQ(lines, QStringList{"first"});
  // A key followed directly by the next key: false with an emptied target.
  lines = QStringList{"old"};
  EXPECT_FALSE(GetDataItem(file, TDataFileKeys::ChannelColorKey, lines));
  EXPECT_TRUE(lines.isEmpty());
  // A label matches a longer label line that starts with it.
  EXPECT_TRUE(GetDataItem(file, TDataFileKeys::ChannelDataTypeKey, lines));
  EXPECT_EQ(lines, QStringList{"td"});
  // Missing label.
  EXPECT_FALSE(GetDataItem(file, TDataFileKeys::ChannelStyleKey, lines));
  EXPECT_TRUE(lines.isEmpty());

  // A missing file leaves the target as it was.
  lines = QStringList{"kept"};
  QByteArray stream = "kept";
  // False alone does not tell the cases apart: a file that was read without finding a value
  // empties the list, a file that could not be read leaves it.
  EXPECT_FALSE(GetDataItem(folder.filePath("missing"), TDataFileKeys::ChannelNameKey, lines));
  EXPECT_FALSE(GetDataItem(folder.filePath("missing"), TDataFileKeys::ChannelNameKey, stream, true));
  EXPECT_EQ(lines, QStringList{"kept"});
  EXPECT_EQ(stream, "kept");
}

TEST_F(DataFileItemsTest, UnreadableFileIsLoggedAndLeavesTheTarget) {
  const kr::test::LogCapture log;
  InitializeUtilityModule();
  QStringList lines{"kept"};
  EXPECT_FALSE(GetDataItem(folder.path(), TDataFileKeys::ChannelNameKey, lines)); // a folder cannot be read
  EXPECT_EQ(lines, QStringList{"kept"});
  EXPECT_EQ(log.count("Can't open log file " + folder.path() + ": "), 1);
  FinalizeUtilityModule();
}

// A FIFO without a writer once stalled the read for good, and /dev/zero
// never ends: neither is read.
TEST_F(DataFileItemsTest, APathThatIsNotARegularFileIsRefusedWithoutReading) {
  const QString fifo = folder.filePath("fifo");
  // Without the FIFO the loop below would only test a missing path, so the test stops here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const kr::test::LogCapture log;
  InitializeUtilityModule();
  for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
    QStringList lines{"kept"};
    EXPECT_FALSE(GetDataItem(path, TDataFileKeys::ChannelNameKey, lines));
    EXPECT_EQ(lines, QStringList{"kept"});
    EXPECT_EQ(log.count("Can't open log file " + path + ": not a regular file"), 1) << path.toStdString();
  }
  FinalizeUtilityModule();
}

TEST_F(DataFileItemsTest, DumpsOnlyWhileTheSwitchIsOn) {
  const QString file = folder.filePath("dump.txt");
  const double values[] = {-1.5, 3000000.25};
  DumpRealArray(values, 2, file, false);
  EXPECT_FALSE(QFile::exists(file));

  DumpNumericData = true;
  DumpRealArray(values, 2, file, false);
  // Twelve decimals, right-aligned to 20 columns: -1.5 takes 15 characters and gets five spaces.
  // 3000000.25 already takes 20 and still keeps one space in front, so its line is 21 wide.
  EXPECT_EQ(kr::test::readFile(file), "     -1.500000000000\r\n 3000000.250000000000\r\n");

  TXYData data;
  data.X = {0, 1};
  data.Y = {0.0, 2.0};
  // Only the Y values are written. True appends them after the two lines already there; the call
  // with false further down starts the file anew.
  DumpRealVector(data, file, true);
  EXPECT_EQ(kr::test::readFile(file), "     -1.500000000000\r\n 3000000.250000000000\r\n"
                                      "      0.000000000000\r\n      2.000000000000\r\n");
  DumpRealVector(data, file, false);
  EXPECT_EQ(kr::test::readFile(file), "      0.000000000000\r\n      2.000000000000\r\n");

  DumpNumericData = false;
  DumpRealVector(data, file, false);
  EXPECT_EQ(kr::test::readFile(file), "      0.000000000000\r\n      2.000000000000\r\n");
}

// A spectrum's magnitudes are dumped as the levels shown of them, by the
// trace's dump and by the block's.
TEST_F(DataFileItemsTest, ASpectrumIsDumpedAsItsLevels) {
  DumpNumericData = true;
  // The factor 20 / ln 10 turns a natural logarithm into 20 times the decimal one, so 10.0 becomes
  // 20 and 0.1 becomes -20.
  const kr::LevelScale levels{0.0, 20.0 / std::log(10.0), false};
  const QByteArray expected = "     20.000000000000\r\n    -20.000000000000\r\n";
  const QString file = folder.filePath("spectrum.txt");
  TXYData data;
  data.X = {0, 1};
  data.Y = {10.0, 0.1};
  data.YLevels = levels;
  DumpRealVector(data, file, false);
  EXPECT_EQ(kr::test::readFile(file), expected);
  // A plain buffer carries no scale of its own, so it is passed along here, while the trace above
  // brings it in YLevels.
  DumpChannelData(kr::RealBuffer(std::vector<double>{10.0, 0.1}), file, false, levels);
  EXPECT_EQ(kr::test::readFile(file), expected);
}

TEST_F(DataFileItemsTest, BinaryDumpIgnoresTheSwitch) {
  const unsigned char bytes[] = {0x00, 0xFF, 0x0D, 0x0A};
  DumpBinaryData(folder.filePath("eeprom.bin"), bytes, 4);
  // The length is given because the first byte is zero and would otherwise end the literal. The
  // bytes 0D 0A must come back unchanged.
  EXPECT_EQ(kr::test::readFile(folder.filePath("eeprom.bin")), QByteArray("\x00\xFF\r\n", 4));

  const kr::test::LogCapture log;
  InitializeUtilityModule();
  DumpBinaryData(folder.filePath("no/such/folder.bin"), bytes, 4);
  EXPECT_EQ(log.count("Can't open log file " + folder.filePath("no/such/folder.bin")), 1);
  FinalizeUtilityModule();
}

} // namespace
