/*
 * Exercises the text import at two levels: single lines handed straight to the parser, and whole
 * files written to a temporary folder and read through Prepare and Execute. The file tests share
 * one TImportFileInfo. A first pass with AutoDetect on finds the data block, its column count and
 * its number type; a second Prepare and Execute on the same info then reads the file with what was
 * found. Execute returns true even when the file is refused, so the outcome is read from the error
 * fields; false is what a stopped read gives.
 */
#include "kr5/channels/import/ImportTokens.h"
#include "kr5/channels/import/TASCIIImport.h"
#include "kr5/channels/import/TImportFileInfo.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

using kr::import::TokenValue;

// The last line ends with a newline too, so blocks can be joined with + without two lines running
// together.
std::string lines(int count, const std::string& text) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += text + "\n";
  return out;
}

struct Parsed {
  // Number of tokens in the line, or -1 when the line is refused.
  int count;
  std::vector<TokenValue> values;
};

Parsed parse(const std::string& line, bool autoDetect = true, int type = 0) {
  Parsed parsed{0, std::vector<TokenValue>(4)};
  parsed.count = kr::import::ParseImportLine(line, autoDetect, type, parsed.values, [] { return false; });
  return parsed;
}

class ASCIIImportFile : public ::testing::Test {
protected:
  // Writes the content as data.txt and makes the first, detecting pass over it. The result is the
  // fixture's own info, so a later run also changes what earlier references show.
  TImportFileInfo& run(const std::string& content, int linesToSample = 1024) {
    {
      // The inner block closes the stream, so the content is on disk before Execute opens the
      // file. Binary mode keeps "\r\n" as written.
      std::ofstream(folder / "data.txt", std::ios::binary) << content;
    }
    // Each run is a new listing of the file.
    info.RowCount = 0;
    info.ColumnCount = 0;
    info.AutoDetect = true;
    info.FileName = QString::fromStdString(folder / "data.txt");
    info.LinesToSample = linesToSample;
    TASCIIImport::Prepare(info);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(TASCIIImport::Execute(info, std::stop_token()));
    return info;
  }
  kr::test::TempFolder folder;
  TImportFileInfo info;
};

TEST(ImportTokens, LineTokensAndSeparators) {
  struct Case {
    std::string line;
    // One trailing comma is accepted, two are not, while a doubled comma between numbers still
    // gives two tokens. A capital X in the prefix and a signed exponent each make the whole line
    // fail.
    int count;
  } cases[] = {{"1,,2", 2}, {"1 ; 2", 2}, {"1, 2,", 2}, {"1, 2,,", -1}, {"1\t2\r", 2}, {"1 0X1F", -1}, {"1.5e-3", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(parse(c.line).count, c.count) << c.line;
}

TEST(ImportTokens, ValuesAndLookedTypes) {
  struct Case {
    std::string token;
    int type;
    // Without a dot, e is a hex digit: "1e3" is 1*256 + 14*16 + 3 = 483, whereas the dot in
    // "1.5e3" makes e an exponent. Tokens of only 0 and 1 count as binary, so "10" is 2. A lone
    // "." or "x" is zero.
    double value;
  } cases[] = {{"1e3", idtHex, 483},      {"1.5e3", idtFloat, 1500}, {"x1F", idtHex, 31},   {"0x1F", idtHex, 31},
               {"10", idtBinary, 2},      {"-5", idtSigned, -5},     {"-1", idtSigned, -1}, {"12", idtUnsigned, 12},
               {".", idtFloat, 0},        {"x", idtHex, 0},          {"-2.25", idtFloat, -2.25}};
  for (const Case& c : cases) {
    const Parsed p = parse(c.token);
    ASSERT_EQ(p.count, 1) << c.token;
    EXPECT_EQ(p.values[0].Type, c.type) << c.token;
    EXPECT_EQ(p.values[0].Value, c.value) << c.token;
  }
}

TEST(ImportTokens, TokenThatDoesNotFitTheTypeFailsInsteadOfWrapping) {
  struct Case {
    std::string token;
    int type;
  } cases[] = {{"12", idtBinary}, {"-5", idtUnsigned}, {"1.5", idtUnsigned}, {"1F", idtSigned},
               {"4294967296", idtUnsigned}, {"-2147483649", idtSigned}, {"0x1F", idtFloat}};
  // With detection off the given type is binding. 4294967296 is 2^32, one above the unsigned
  // range, and -2147483649 is one below the signed one.
  for (const Case& c : cases)
    EXPECT_EQ(parse(c.token, false, c.type).count, -1) << c.token;
  EXPECT_EQ(parse("4294967295", false, idtUnsigned).values[0].Value, 4294967295.0);
}

TEST(ImportTokens, NumericLineLooksAtTheFirstTokenOnly) {
  // The "zz" after the first token does no harm. "1.5e-3" counts as numeric here although
  // ParseImportLine refuses it, so a numeric line can still fail to parse.
  for (const char* yes : {"1.5e-3", "-x1F zz", "0x1F", "+.5"})
    EXPECT_TRUE(kr::import::IsNumericLine(yes)) << yes;
  for (const char* no : {"0X1F", "", ",1", "1..2", "--1", "x0x1", "hello"})
    EXPECT_FALSE(kr::import::IsNumericLine(no)) << no;
}

TEST_F(ASCIIImportFile, BlockIsFirstLongRunAndEmptyLinesNeitherEndNorCount) {
  const TImportFileInfo& i = run("title\nunits\n" + lines(10, "1") + "\n\n" + lines(5, "1") + "text\n" + lines(3, "1"), 8);
  EXPECT_EQ(i.ErrorCode, ieNone);
  EXPECT_EQ(i.FirstDataLine, 3);
  EXPECT_EQ(i.RowCount, 15);
  EXPECT_EQ(i.ColumnCount, 1);
  EXPECT_EQ(i.HeaderLines.front(), "title");
}

TEST_F(ASCIIImportFile, ShortRunIsSkippedForTheNextOne) {
  const TImportFileInfo& i = run(lines(500, "1 2") + "text\n" + lines(2000, "3 4") + "end\n");
  EXPECT_EQ(i.FirstDataLine, 502);
  EXPECT_EQ(i.RowCount, 2000);
  EXPECT_EQ(i.ColumnCount, 2);
  EXPECT_EQ(i.Value(1, 0), 4);
}

TEST_F(ASCIIImportFile, TooFewLinesIsInsufficientData) {
  // One line short of the 1024 that run asks for. No single line is to blame, so the error line
  // stays 0.
  const TImportFileInfo& i = run(lines(1023, "7"));
  EXPECT_EQ(i.ErrorCode, ieInsufficient);
  EXPECT_EQ(i.ErrorText, "Insufficient data");
  EXPECT_EQ(i.ErrorLine, 0);
  EXPECT_EQ(i.RowCount, 0);
}

TEST_F(ASCIIImportFile, VoteDecidesTheTypeAndRereadsBinaryLookingValues) {
  // Alone, "10" looks binary and would be 2; the 5 further down turns the vote to unsigned and the
  // value is read again as ten. All three references name the same info, so each file is checked
  // before the next run.
  const TImportFileInfo& unsignedFile = run("10\n" + lines(6, "1") + "5\r\n", 8);
  EXPECT_EQ(unsignedFile.DataType, idtUnsigned);
  EXPECT_EQ(unsignedFile.Value(0, 0), 10);
  const TImportFileInfo& signedFile = run("10\n" + lines(6, "0") + "-1\n", 8);
  EXPECT_EQ(signedFile.DataType, idtSigned);
  EXPECT_EQ(signedFile.Value(0, 7), -1);
  const TImportFileInfo& binaryFile = run("10\n" + lines(7, "01"), 8);
  EXPECT_EQ(binaryFile.DataType, idtBinary);
  EXPECT_EQ(binaryFile.Value(0, 0), 2);
}

TEST_F(ASCIIImportFile, FullReadUsesTheVotedTypeAndFailsOnAValueThatDoesNotFit) {
  run(lines(8, "1 0") + "12 1\n", 8);
  ASSERT_EQ(info.DataType, idtBinary);
  // Nothing is reset here: the type found by the first pass must still be in info for the full
  // read to use it.
  TASCIIImport::Prepare(info);
  ASSERT_TRUE(TASCIIImport::Execute(info, std::stop_token()));
  EXPECT_EQ(info.ErrorCode, ieNonNumeric);
  EXPECT_EQ(info.ErrorLine, 9);
  EXPECT_EQ(info.RowCount, 0);
}

TEST_F(ASCIIImportFile, FullReadGivesEveryRowWithDotDecimalsWhateverTheLocale) {
  // Named so that it lives to the end of the test; an unnamed temporary would be gone before the
  // first read.
  const kr::test::CommaLocale comma;
  std::string content = "time value\r\n";
  // The numbers are put together from integers and a literal ".5", so the file has dots even under
  // a locale whose decimal mark is a comma.
  for (int r = 0; r < 3000; ++r)
    content += std::to_string(r) + ".5\t" + std::to_string(-r) + "\r\n";
  run(content);
  ASSERT_EQ(info.RowCount, 3000);
  TASCIIImport::Prepare(info);
  ASSERT_TRUE(TASCIIImport::Execute(info, std::stop_token()));
  EXPECT_EQ(info.ErrorCode, ieNone);
  EXPECT_TRUE(info.ValueTypes.empty());
  EXPECT_EQ(info.Value(0, 2999), 2999.5);
  EXPECT_EQ(info.Value(1, 2999), -2999);
}

TEST_F(ASCIIImportFile, OtherColumnCountEndsTheReadAtThatLine) {
  const TImportFileInfo& i = run(lines(5, "1 2") + "3\n" + lines(5, "1 2"), 8);
  EXPECT_EQ(i.ErrorCode, ieColumnCount);
  EXPECT_EQ(i.ErrorText, "array contains inconsistent column count");
  EXPECT_EQ(i.ErrorLine, 6);
  EXPECT_EQ(i.ColumnCount, 0);
}

TEST_F(ASCIIImportFile, UnopenableFileGivesTheSystemTextFromAnOverrideRead) {
  info.FileName = QString::fromStdString(folder / "missing.txt");
  info.Override = true;
  info.FirstDataLine = 1;
  TASCIIImport::Prepare(info);
  ASSERT_TRUE(TASCIIImport::Execute(info, std::stop_token()));
  EXPECT_EQ(info.ErrorCode, ieOpen);
  // Compared with the C library's own text, so the test holds in whatever language the system
  // messages come.
  EXPECT_EQ(info.ErrorText, QString::fromLocal8Bit(std::strerror(ENOENT)));
}

// A FIFO held the reading thread for ever and a link to /dev/zero was read
// without end: neither is opened. Should one be read after all, the read is
// stopped after a while and the test fails on its outcome instead of hanging.
TEST_F(ASCIIImportFile, OnlyARegularFileIsRead) {
  const kr::test::Fifo fifo(folder / "fifo.txt");
  ASSERT_TRUE(fifo.made());
  std::filesystem::create_symlink("/dev/zero", folder / "zero.txt");
  for (const char* name : {"fifo.txt", "zero.txt"}) {
    info.FileName = QString::fromStdString(folder / name);
    info.Override = true;
    info.FirstDataLine = 1;
    TASCIIImport::Prepare(info);
    std::stop_source stop;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
      std::unique_lock lock(mutex);
      if (!ended.wait_for(lock, std::chrono::seconds(10), [&] { return done; }))
        stop.request_stop();
    });
    const bool finished = TASCIIImport::Execute(info, stop.get_token());
    {
      // The flag changes under the mutex, so the watchdog cannot miss it between testing the flag
      // and going to sleep.
      const std::lock_guard lock(mutex);
      done = true;
    }
    ended.notify_one();
    // The thread uses this pass's local variables by reference and must end before they do.
    watchdog.join();
    EXPECT_TRUE(finished) << name;
    EXPECT_EQ(info.ErrorCode, ieOpen) << name;
    EXPECT_EQ(info.ErrorText, "not a regular file") << name;
  }
}

TEST_F(ASCIIImportFile, LatinOneHeaderIsKeptAndLongLinesSplit) {
  const std::string longLine(3000, '7');
  // The literal is split after \xB0 because the C that follows is a hex digit and would be read as
  // part of the escape.
  const TImportFileInfo& i = run("Temp \xB0" "C\n" + longLine + "\n" + lines(8, "1"), 8);
  EXPECT_EQ(i.HeaderLines.front(), QString::fromUtf8("Temp \u00B0C"));
  EXPECT_EQ(i.HeaderLines.at(1).size(), 2499);
  EXPECT_EQ(i.HeaderLines.at(2).size(), 501);
  EXPECT_EQ(i.FirstDataLine, 2);
}

TEST_F(ASCIIImportFile, StoppedThreadPostsNothingAndJoins) {
  {
    std::ofstream(folder / "big.txt") << lines(200000, "1 2 3 4");
  }
  info.FileName = QString::fromStdString(folder / "big.txt");
  int received = 0;
  {
    kr::CrossThreadQueue<TASCIIImport::Done> queue([&](TASCIIImport::Done) { ++received; });
    // Declared after the queue, so the thread is destroyed before the queue that its sender posts
    // to.
    TASCIIImport thread(queue.sender(), &info);
    thread.Terminate();
    thread.WaitFor();
  }
  EXPECT_EQ(received, 0);
  std::stop_source stop;
  // Requested before Execute starts, so the result does not depend on timing.
  stop.request_stop();
  TASCIIImport::Prepare(info);
  EXPECT_FALSE(TASCIIImport::Execute(info, stop.get_token()));
}

} // namespace
