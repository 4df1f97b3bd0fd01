/*
 * Exercises free helper functions, from number work on sample data to default file names, log
 * pruning and the removal of old files. The numeric helpers run on tables or short literal data
 * and need no fixture. The file helpers work in a temporary folder, and most of their checks look
 * at what is on disk afterwards. The pruning tests also keep a TData alive, with its data in a
 * second folder apart from the logs.
 */
#include "kr5/core/Utility.h"

#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TXYData.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestFiles.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// X is only zeros of the right length, as these tests look at Y. It has to be sized before y is
// moved away, while the length can still be read.
TXYData samples(std::vector<double> y) {
  TXYData data;
  data.X = std::vector<double>(y.size());
  data.Y = std::move(y);
  return data;
}

// The name needs the exact prefix with its space, then digits or nothing: a letter after the
// number, a missing space or a small first letter fails.
TEST(Utility, UserAnnotationNames) {
  EXPECT_TRUE(IsUserAnnotation("Annotation 12"));
  EXPECT_TRUE(IsUserAnnotation("Annotation "));
  EXPECT_FALSE(IsUserAnnotation("Annotation 1x"));
  EXPECT_FALSE(IsUserAnnotation("Annotation"));
  EXPECT_FALSE(IsUserAnnotation("FixedReadoutAnnotation"));
  EXPECT_FALSE(IsUserAnnotation("annotation 3"));
}

TEST(Utility, BrushStylesAndChannelColours) {
  const std::vector<std::pair<int, Qt::BrushStyle>> styles = {{0, Qt::NoBrush},          {1, Qt::SolidPattern},
                                                              {2, Qt::SolidPattern},     {3, Qt::SolidPattern},
                                                              {4, Qt::DiagCrossPattern}, {7, Qt::SolidPattern}};
  for (const auto& [code, style] : styles)
    EXPECT_EQ(GetAnnotationBrushStyle(code), style) << code;

  const std::vector<std::pair<int, TColor>> colours = {{1, 0x0000FF}, {2, 0x00FF00}, {3, 0xFF00FF},
                                                       {4, 0xFFFF00}, {5, 0xFFFFFF}, {0, 0xFFFFFF}};
  for (const auto& [channel, colour] : colours)
    EXPECT_EQ(GetDefaultChannelColor(channel), colour) << channel;
}

TEST(Utility, FlatData) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(IsFlatData(samples({})));
  EXPECT_TRUE(IsFlatData(samples({3, 3, 3})));
  EXPECT_FALSE(IsFlatData(samples({3, 3, 4})));
  EXPECT_FALSE(IsFlatData(samples({3, nan})));
}

// The width is more than the distance between smallest and largest: {5, 5} gives 3, the bits of 5
// (101), and {-128, -1} gives 8, since 128 needs eight bits. Fractions below one need none, and an
// infinite or far too large span gives -1 instead of a width.
TEST(Utility, SampleWidthIsTheBitsThatHoldTheSpan) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<std::vector<double>, int>> cases = {
      {{0, 255}, 8},     {{-128, 127}, 8}, {{0, 256}, 9},   {{0, 128}, 8},    {{0, 127}, 7},         {{}, 0},
      {{5, 5}, 3},       {{-128, -1}, 8},  {{0.4, 0.2}, 0}, {{0, 65535}, 16}, {{-32768, 32767}, 16}, {{0, inf}, -1},
      {{-1e300, 1}, -1},
  };
  for (const auto& [values, width] : cases) {
    SCOPED_TRACE(testing::PrintToString(values));
    EXPECT_EQ(CalculateSampleWidth(samples(values)), width);
  }
}

TEST(Utility, OffsetBinary) {
  TXYData data = samples({-128, 0, 127, 200});
  // Width 8 adds 128 and caps at 255: -128 becomes 0, 0 becomes 128, 127 becomes 255, and 200
  // would be 328 but stops at 255.
  EXPECT_EQ(ConvertToOffsetBinary(data, 8), 8);
  EXPECT_EQ(data.Y, (std::vector<double>{0, 128, 255, 255}));

  // Width worked out: the span's bits plus the sign bit.
  data = samples({-128, 127});
  // Width 0 asks for it to be worked out: eight bits plus one make 9, the offset is 256, and so
  // -128 becomes 128 and 127 becomes 383.
  EXPECT_EQ(ConvertToOffsetBinary(data, 0), 9);
  EXPECT_EQ(data.Y, (std::vector<double>{128, 383}));

  // No lower limit.
  data = samples({-300});
  EXPECT_EQ(ConvertToOffsetBinary(data, 8), 8);
  EXPECT_EQ(data.Y, (std::vector<double>{-172}));

  // No usable width: nothing converted.
  data = samples({1, std::numeric_limits<double>::infinity()});
  EXPECT_EQ(ConvertToOffsetBinary(data, 0), -1);
  data = samples({1});
  EXPECT_EQ(ConvertToOffsetBinary(data, 64), -1);
  EXPECT_EQ(data.Y, (std::vector<double>{1}));
}

// The excess is what lies above the largest power of two that fits: 1000 - 512 = 488. Zero and
// negative counts give 0.
TEST(Utility, PowerOfTwoExcess) {
  EXPECT_EQ(GetPowerOfTwoExcess(1000), 488);
  EXPECT_EQ(GetPowerOfTwoExcess(1024), 0);
  EXPECT_EQ(GetPowerOfTwoExcess(1), 0);
  EXPECT_EQ(GetPowerOfTwoExcess(0), 0);
  EXPECT_EQ(GetPowerOfTwoExcess(-5), 0);
}

// The rate picks the unit: 1000 samples at 1e8 last 10 uS, and at 1e9 they last 1000 nS. 1e6 still
// gives uS while 999999 gives mS. The rows at 500, 0, -1 and NaN keep the plain count, labelled as
// samples.
TEST(Utility, TimeAxisUnits) {
  struct Case {
    double rate;
    const char* label;
    double value;
  };
  const Case cases[] = {
      {100000000.0, "uS", 10.0},
      {1000000000.0, "nS", 1000.0},
      {1000000.0, "uS", 1000.0},
      {999999.0, "mS", 1000.0 / 999999.0 * 1000.0},
      {1000.0, "mS", 1000.0},
      {500.0, "(samples)", 1000.0},
      {0.0, "(samples)", 1000.0},
      {-1.0, "(samples)", 1000.0},
      {std::numeric_limits<double>::quiet_NaN(), "(samples)", 1000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    double value = 0;
    EXPECT_EQ(FormatTimeAxisUnits(1000.0, value, c.rate), c.label);
    EXPECT_DOUBLE_EQ(value, c.value);
  }
}

class UtilityFiles : public ::testing::Test {
protected:
  // Opening for writing empties a file that is there, so a test can lay down a new log under the
  // same name. The file is closed on return, before the code under test reads it.
  void touch(const QString& name, const QByteArray& content = {}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  QTemporaryDir folder;
};

TEST_F(UtilityFiles, NextDefaultFileName) {
  const kr::test::LogCapture log;
  InitializeUtilityModule();
  UtilityLogger->SetTag(1); // the module's switch on
  const QString pattern = folder.path() + "/Plot_File_*_TimeDomain.Plot_Data";
  EXPECT_EQ(CreateDefaultFileName(pattern, "Plot_File_", ".Plot_Data", "TimeDomain", 0),
            "Plot_File_1_TimeDomain.Plot_Data");
  touch("Plot_File_3_TimeDomain.Plot_Data");
  touch("Plot_File_7_TimeDomain.Plot_Data");
  touch("Plot_File_9_Histogram.Plot_Data"); // another kind: not matched
  // The highest matching number counts, not the first gap: with 3 and 7 there, the next is 8. The
  // last argument is added on top, so 2 gives 10 below.
  EXPECT_EQ(CreateDefaultFileName(pattern, "Plot_File_", ".Plot_Data", "TimeDomain", 0),
            "Plot_File_8_TimeDomain.Plot_Data");
  EXPECT_EQ(CreateDefaultFileName(pattern, "Plot_File_", ".Plot_Data", "TimeDomain", 2),
            "Plot_File_10_TimeDomain.Plot_Data");
  // Three calls have been made so far, each logged on entry and exit, which gives 3 and 6. The
  // counts must be taken before the calls below.
  EXPECT_EQ(log.count("Type = _TimeDomain"), 3);
  EXPECT_EQ(log.count("CreateDefaultFileName"), 6); // entry and exit
  EXPECT_EQ(CreateDefaultFileName(folder.path() + "/Channel_File_*", "Channel_File_", "", "", 0), "Channel_File_1");
  touch("PLOT_FILE_11_TIMEDOMAIN.plot_data"); // names match without regard to case
  EXPECT_EQ(CreateDefaultFileName(pattern, "Plot_File_", ".Plot_Data", "TimeDomain", 0),
            "Plot_File_12_TimeDomain.Plot_Data");
  FinalizeUtilityModule();
}

// A statistics log: the header, lines dated daysAgo[i] days before today.
QByteArray statisticsLog(const std::vector<int>& daysAgo) {
  QByteArray text = "Date, Time, SNR, SINAD\r\n";
  // The running number goes in the SNR column and names the line, so a test can tell which lines
  // survived: {30, 29} writes 1 and 2.
  int n = 0;
  for (const int days : daysAgo)
    text += QDate::currentDate().addDays(-days).toString("MM/dd/yyyy").toLatin1() + ", 10:00:00, " +
            QByteArray::number(++n) + ", 60.0\r\n";
  return text;
}

class PruneTest : public UtilityFiles {
protected:
  void SetUp() override {
    qputenv("KR5_DATA_DIR", dataFolder.path().toUtf8());
    data = std::make_unique<TData>();
  }
  void TearDown() override {
    data.reset();
    qunsetenv("KR5_DATA_DIR");
  }
  QByteArray read(const QString& name) { return kr::test::readFile(folder.filePath(name)); }
  // Takes the third field of lines with two commas or more. The header passes too, which is why
  // results start with SNR; trimming removes the space after the comma.
  QList<QByteArray> numbers(const QString& name) {
    QList<QByteArray> result;
    for (const QByteArray& line : read(name).split('\n'))
      if (line.count(',') >= 2)
        result.append(line.split(',')[2].trimmed());
    return result;
  }

  QTemporaryDir dataFolder;
  kr::test::ProgramFolder program;
  std::unique_ptr<TData> data;
};

TEST_F(PruneTest, DropsOldLinesKeepsHeaderAndLeavesABackup) {
  const QByteArray original = statisticsLog({40, 40, 40, 40, 40, 29, 0, 0});
  touch("FFTLog.csv", original);
  PruneFFTCVSLogFile(folder.filePath("FFTLog.csv"));
  EXPECT_EQ(read("FFTLog.bak"), original);
  const QByteArray pruned = read("FFTLog.csv");
  EXPECT_TRUE(pruned.startsWith("Date, Time, SNR, SINAD\r\n"));
  EXPECT_EQ(numbers("FFTLog.csv"), (QList<QByteArray>{"SNR", "6", "7", "8"}));
  EXPECT_TRUE(pruned.endsWith("60.0\r\n")); // lines copied as they were

  // Day 30 back is past the cut-off: the date counts as midnight.
  touch("FFTLog.csv", statisticsLog({30, 29}));
  PruneFFTCVSLogFile(folder.filePath("FFTLog.csv"));
  EXPECT_EQ(numbers("FFTLog.csv"), (QList<QByteArray>{"SNR", "2"}));
}

TEST_F(PruneTest, KeepsTheNewestLinesUpToTheLimit) {
  touch("2ToneFFTLog.csv", statisticsLog({5, 4, 3, 2, 1, 0}));
  // All six lines are recent, so the limit of 3 alone decides. It does not count the header, and
  // the lines dropped are the first in the file.
  PruneFFTCVSLogFile(folder.filePath("2ToneFFTLog.csv"), DefaultMaxFFTCVSFileDays, 3);
  EXPECT_EQ(numbers("2ToneFFTLog.csv"), (QList<QByteArray>{"SNR", "4", "5", "6"}));
}

TEST_F(PruneTest, DatesAreMonthFirstWhateverTheLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // 01/02/yyyy is the second of January, not the first of February.
  const QDate today = QDate::currentDate();
  const QDate old = today.addDays(-40);
  QByteArray text = "Date, Time, SNR\r\n";
  text += old.toString("MM/dd/yyyy").toLatin1() + ", 10:00:00, 1\r\n";
  text += today.toString("MM/dd/yyyy").toLatin1() + ", 10:00:00, 2\r\n";
  text += "garbage line\r\n";
  text += "13/45/2026, 10:00:00, 3\r\n"; // no date: kept like the header
  touch("FFTLog.csv", text);
  PruneFFTCVSLogFile(folder.filePath("FFTLog.csv"));
  // The default locale belongs to the whole process, so it is put back for the sake of later
  // tests.
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(read("FFTLog.csv"), "Date, Time, SNR\r\n" + today.toString("MM/dd/yyyy").toLatin1() +
                                    ", 10:00:00, 2\r\ngarbage line\r\n13/45/2026, 10:00:00, 3\r\n");
}

TEST_F(PruneTest, MissingLogIsLeftAlone) {
  PruneFFTCVSLogFile(folder.filePath("FFTLog.csv"));
  EXPECT_FALSE(QFile::exists(folder.filePath("FFTLog.csv")));
  EXPECT_FALSE(QFile::exists(folder.filePath("FFTLog.bak")));
}

// Copying a FIFO to the backup once stalled the program at start.
TEST_F(PruneTest, ALogThatIsNotARegularFileIsLeftAlone) {
  // Opening a FIFO for reading normally blocks until a writer opens it, and none does here: a
  // prune that tried would hang the test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("FFTLog.csv")).constData(), 0600), 0);
  PruneFFTCVSLogFile(folder.filePath("FFTLog.csv"));
  EXPECT_TRUE(QFileInfo(folder.filePath("FFTLog.csv")).exists());
  EXPECT_FALSE(QFile::exists(folder.filePath("FFTLog.bak")));
}

TEST_F(PruneTest, AProtectedLogKeepsItsModeAndIsPrunedThroughItsLink) {
  const QString real = folder.filePath("kept/FFTLog.csv");
  ASSERT_TRUE(QDir(folder.path()).mkpath("kept"));
  ASSERT_TRUE(kr::test::writeFile(real, statisticsLog({40, 0})));
  ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
  ASSERT_TRUE(QFile::link(real, folder.filePath("FFTLog.csv")));
  PruneFFTCVSLogFile(folder.filePath("FFTLog.csv"));
  // The link must survive, so the pruned text may not be put in place by renaming a new file over
  // it.
  EXPECT_TRUE(QFileInfo(folder.filePath("FFTLog.csv")).isSymLink());
  EXPECT_EQ(numbers("kept/FFTLog.csv"), (QList<QByteArray>{"SNR", "2"}));
  // Qt also reports bits for the current user, so the mask keeps the owner's bits and the two that
  // would show that others had gained read access.
  EXPECT_EQ(QFile::permissions(real) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
            QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(UtilityFiles, OldFilesGo) {
  const kr::test::ManualClock clock(std::chrono::system_clock::now());
  const auto setAge = [&](const QString& name, int hours) {
    touch(name);
    // The time is set after the file is created and written, as a later write would move it back
    // to now. setFileTime needs the file open.
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(-hours * 3600), QFileDevice::FileModificationTime));
  };
  setAge("fresh.txt", 23);
  setAge("old.txt", 25);
  setAge("nodot", 25);
  ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
  setAge("sub/old.txt", 25);
  setAge(".old.txt", 25); // hidden files age too
  setAge("sub/OLD.TXT", 25);

  // The pattern *.* also takes names without a dot, such as nodot. With false as last argument,
  // sub is not entered.
  DeleteOldFiles(folder.path() + "/*.*", 1.0, false);
  EXPECT_TRUE(QFile::exists(folder.filePath("fresh.txt")));
  EXPECT_FALSE(QFile::exists(folder.filePath("old.txt")));
  EXPECT_FALSE(QFile::exists(folder.filePath("nodot")));
  EXPECT_FALSE(QFile::exists(folder.filePath(".old.txt")));
  EXPECT_TRUE(QFile::exists(folder.filePath("sub/old.txt")));

  // True goes into subfolders, and *.txt matches OLD.TXT as well, so case does not count. Age
  // still does: fresh.txt, at 23 hours, is under the limit of one day and stays.
  DeleteOldFiles(folder.path() + "/*.txt", 1.0, true);
  EXPECT_FALSE(QFile::exists(folder.filePath("sub/old.txt")));
  EXPECT_FALSE(QFile::exists(folder.filePath("sub/OLD.TXT")));
  EXPECT_TRUE(QFile::exists(folder.filePath("fresh.txt")));
}

} // namespace
