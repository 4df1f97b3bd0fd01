/*
 * Tests the CSV logs of one-tone and two-tone FFT statistics through one table, so nearly every
 * case runs on both formats. The first group compares headers and lines in memory, by golden file
 * and by column position, under a locale with a decimal comma. The second group writes real files
 * in a temporary folder under a manual clock, and checks when a line or a header is added. There
 * the caller's flag and the TFFTStatsLogFlags object carry the state between calls, and clearing
 * the flag stands for a newly captured block.
 */
#include "kr5/analysis/FFTStatisticsLog.h"
#include "kr5/analysis/StatisticsFileQueue.h"
#include "kr5/analysis/StatisticsFileText.h"
#include "kr5/analysis/TFFTStatsLogFlags.h"
#include "kr5/analysis/TwoToneFFTStatisticsLog.h"
#include "tests/support/FFTStatsSampleSnapshot.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <future>
#include <limits>
#include <string>

namespace {

using kr::test::sampleACPR;
using kr::test::sampleSnapshot;
using kr::test::sampleTime;

using LogHeader = QByteArray (*)();
using LogLine = QByteArray (*)(const FFTStatsSnapshot&, const QDateTime&);
using LogWriter = void (*)(const QString&, const FFTStatsSnapshot&, bool&, TFFTStatsLogFlags&);
using QueuedLogWriter = void (*)(const QString&, const FFTStatsSnapshot&, bool&, TFFTStatsLogFlags&,
                                 StatisticsFileQueue*);

// Describes one log format. The column positions are written out as numbers instead of being
// looked up in the header, so a column added or moved in a log must be followed here. Other
// columns are reached by a fixed distance from these, for example THD at firstRatioColumn - 29,
// which is column 72 of the one-tone log.
struct LogKind {
  const char* golden;
  LogHeader header;
  LogLine line;
  LogWriter write;
  QueuedLogWriter writeTo;
  int columns;           // with the dB-unit column
  int establishedLength; // the established header's length without that column, line end counted once
  int firstHarmonic;     // 0-based column of harmonic 2's peak frequency (of tone 2 where there is one)
  int firstRatioColumn;  // 0-based column of "ACPR Lower Ratio"
  int sampleWidthColumn; // 0-based column of "Sample Width"
};

// Written at once (no file queue), so each case reads the file it wrote.
void logNow(const QString& path, const FFTStatsSnapshot& s, bool& logged, TFFTStatsLogFlags& files) {
  LogFFTStatistics(path, s, logged, files);
}
// A call through a QueuedLogWriter pointer must always pass the queue, so the call that leaves it
// out is wrapped to fit LogWriter.
void logTwoToneNow(const QString& path, const FFTStatsSnapshot& s, bool& logged, TFFTStatsLogFlags& files) {
  LogTwoToneFFTStatistics(path, s, logged, files);
}

const LogKind kLogs[] = {
    {"FFTLog.csv", FFTStatisticsLogHeader, FFTStatisticsLogLine, logNow, LogFFTStatistics, 108, 2613, 10, 101, 5},
    {"2ToneFFTLog.csv", TwoToneFFTStatisticsLogHeader, TwoToneFFTStatisticsLogLine, logTwoToneNow,
     LogTwoToneFFTStatistics, 180, 5489, 74, 173, 6},
};

// Splits at every comma without regard to quotes, so a field that held a comma would shift all
// later columns and change the count.
QStringList fieldsOf(const QByteArray& line) {
  EXPECT_TRUE(line.endsWith("\r\n"));
  return QString::fromUtf8(line.chopped(2)).split(u',');
}

class FFTStatisticsLog : public ::testing::Test {
protected:
  // German number formatting uses a decimal comma. In a comma-separated line, 411.7 written that
  // way would split into two fields, so any formatting through the default locale shows up at
  // once.
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(FFTStatisticsLog, MatchesTheGoldenFileWhateverTheLocale) {
  for (const LogKind& log : kLogs) {
    SCOPED_TRACE(log.golden);
    const QByteArray expected = kr::test::readFile(QStringLiteral(KR_TEST_FIXTURES "/reports/") + log.golden);
    EXPECT_EQ(log.header() + log.line(sampleSnapshot(3), sampleTime()), expected);
  }
}

TEST_F(FFTStatisticsLog, HeaderNamesEveryColumn) {
  for (const LogKind& log : kLogs) {
    SCOPED_TRACE(log.golden);
    const QByteArray header = log.header();
    ASSERT_TRUE(header.endsWith("\r\n"));
    EXPECT_TRUE(header.endsWith("ACPR Power dB, ACPR Peak Bin, ACPR Vpp Input\r\n"));
    // The established labels are 2,613 and 5,489 characters long; the one
    // addition is the dB-unit column's ", dB Units" after "Noise Floor".
    QByteArray established = header;
    established.replace(", dB Units, ACPR Channel Center", ", ACPR Channel Center");
    // QByteArray counts the line end as two characters and establishedLength counts it as one,
    // hence the - 1.
    EXPECT_EQ(established.size() - 1, log.establishedLength);
    EXPECT_EQ(header.size() - established.size(), 10); // ", dB Units": 2,623 and 5,499 in all
    EXPECT_EQ(QString::fromUtf8(header).count(u',') + 1, log.columns);
    EXPECT_TRUE(header.contains("Noise Floor, dB Units, ACPR Channel Center"));
  }
  EXPECT_TRUE(FFTStatisticsLogHeader().startsWith(
      "Date, Time, Window Type, Omitted DC Bins, Omitted Fundamental/Harmonic Bins, Sample Width, Sampling Rate, "
      "Fundamental Frequency, Fundamental Bin, Fundamental Amplitude, Harmonic 2 Peak Frequency, "
      "Peak Harmonic 2 Peak Bin,"));
  EXPECT_TRUE(TwoToneFFTStatisticsLogHeader().startsWith(
      "Date, Time, Window Type, Omitted DC Bins, Omitted Fundamental Bins, Omitted Harmonic Bins, Sample Width, "
      "Sampling Rate,Tone 1 Fundamental Frequency, "));
}

TEST_F(FFTStatisticsLog, HarmonicsAboveTheCountReadNA) {
  for (const LogKind& log : kLogs) {
    for (const int count : {1, 5, 10, 15}) {
      SCOPED_TRACE(testing::Message() << log.golden << " " << count);
      const QStringList fields = fieldsOf(log.line(sampleSnapshot(count), sampleTime()));
      ASSERT_EQ(fields.size(), log.columns);
      // Each harmonic takes six columns, so in the one-tone log harmonic 3 starts at 10 + 6 = 16.
      // A count of n covers harmonics 2 to n + 1: with 1 only harmonic 2 has figures, and with 10
      // or 15 none of the ten reads "N/A".
      for (int k = 2; k <= 11; ++k) {
        const int column = log.firstHarmonic + 6 * (k - 2);
        for (int i = 0; i < 6; ++i)
          EXPECT_EQ(fields[column + i] == QStringLiteral("N/A"), k > count + 1) << k;
      }
    }
  }
}

// A harmonic folded onto DC or a tone keeps its frequency and bin, and its
// amplitudes read "N/A"; so does THD when no harmonic could be measured.
TEST_F(FFTStatisticsLog, FiguresThatCouldNotBeMeasuredReadNA) {
  for (const LogKind& log : kLogs) {
    SCOPED_TRACE(log.golden);
    FFTStatsSnapshot s = sampleSnapshot(3);
    // Index 2 of these arrays is harmonic 3. All four are marked so that the same snapshot serves
    // both logs, whichever tone's columns firstHarmonic points at.
    for (auto* harmonics : {&s.Statistics.PeakHarmonics, &s.Statistics.IntegratedHarmonics,
                            &s.Statistics.PeakHarmonics2, &s.Statistics.IntegratedHarmonics2})
      (*harmonics)[2].Measurable = false;
    s.Statistics.THDMeasurable = false;
    const QStringList fields = fieldsOf(log.line(s, sampleTime()));
    ASSERT_EQ(fields.size(), log.columns);
    const int harmonic3 = log.firstHarmonic + 6;
    const QString na = QStringLiteral("N/A");
    EXPECT_NE(fields[harmonic3], na);
    // Of the six columns, the first two are frequency and bin and stay filled. The amplitudes
    // follow from offset 2, and the checks take the first and the last of them.
    EXPECT_NE(fields[harmonic3 + 1], na);
    EXPECT_EQ(fields[harmonic3 + 2], na);
    EXPECT_EQ(fields[harmonic3 + 5], na);
    EXPECT_NE(fields[harmonic3 + 6 + 2], na) << "harmonic 4 was measured";
    EXPECT_EQ(fields[log.firstRatioColumn - 29], na) << "THD";
    EXPECT_NE(fields[log.firstRatioColumn - 30], na) << "SINAD";
  }
}

TEST_F(FFTStatisticsLog, FieldsOfTheLine) {
  for (const LogKind& log : kLogs) {
    SCOPED_TRACE(log.golden);
    FFTStatsSnapshot s = sampleSnapshot(3);
    s.dBUnits = 0;
    const QStringList fields = fieldsOf(log.line(s, sampleTime()));
    ASSERT_EQ(fields.size(), log.columns);
    EXPECT_EQ(fields[0], QStringLiteral("12/17/2026"));
    EXPECT_EQ(fields[1], QStringLiteral("14:05:09"));
    EXPECT_EQ(fields[2], QStringLiteral("Blackman-Harris"));
    EXPECT_TRUE(fields.contains(QStringLiteral("1000000000")));
    EXPECT_TRUE(fields.contains(QStringLiteral("411.7")));
    EXPECT_EQ(fields[log.firstRatioColumn - 20], QStringLiteral("dBc")); // its own column after "Noise Floor"
    EXPECT_EQ(fields[log.firstRatioColumn - 19], QStringLiteral("25000000"));
    for (int c = log.firstRatioColumn; c < log.firstRatioColumn + 5; ++c)
      EXPECT_EQ(fields[c], QStringLiteral("0"));
    EXPECT_EQ(fields.last(), QStringLiteral("-0.00212"));
  }
}

TEST_F(FFTStatisticsLog, WithoutAnACPRRecordItsFieldsReadZero) {
  FFTStatsSnapshot s = sampleSnapshot(1);
  s.ACPR = nullptr;
  for (const LogKind& log : kLogs) {
    const QStringList fields = fieldsOf(log.line(s, sampleTime()));
    ASSERT_EQ(fields.size(), log.columns);
    // The sample width comes out as 0 along with the ACPR columns, although it stands near the
    // start of the line, so a null record affects more than the tail.
    EXPECT_EQ(fields[log.sampleWidthColumn], QStringLiteral("0"));
    for (int c = log.firstRatioColumn - 19; c < log.columns; ++c)
      EXPECT_EQ(fields[c], QStringLiteral("0")) << c;
  }
}

// Reals carry at most 15 significant digits and drop trailing zeros. The exponent form starts at
// 1E15 and below 0.0001. Rounding comes before that choice: 999999999999999.9 rounds up to sixteen
// digits and so reads 1E15, while 999999999999999 stays plain.
TEST(LogReal, GeneralRealForm) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {1e9, "1000000000"},
      {411.734375, "411.734375"},
      {0.00001, "1E-5"},
      {0.0001, "0.0001"},
      {0.00012, "0.00012"},
      {2e20, "2E20"},
      {1.5e-7, "1.5E-7"},
      {-2.5e-7, "-2.5E-7"},
      {1e15, "1E15"},
      {999999999999999.0, "999999999999999"},
      {999999999999999.9, "1E15"},
      {123456.78901234567, "123456.789012346"},
      {-70.123456789, "-70.123456789"},
      {0.1, "0.1"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), "NAN"},
  };
  // The program runs under the user's C locale (the application object sets
  // it from the environment); a comma-decimal one must not reach the file.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    // A null result means the system does not have this locale. The setting is then unchanged, and
    // the round is skipped instead of failing.
    if (!std::setlocale(LC_NUMERIC, locale))
      continue;
    for (const auto& c : cases)
      EXPECT_EQ(LogReal(c.value), QString::fromLatin1(c.text)) << locale << " " << c.text;
  }
  std::setlocale(LC_ALL, saved.c_str());
}

// Adds a temporary folder, the logging state that callers keep between calls, and a clock stopped
// at 9:30:00, the time that the expected lines carry. The German locale of the base fixture stays
// in force.
class FFTStatisticsLogFile : public FFTStatisticsLog {
protected:
  QTemporaryDir dir;
  TFFTStatsLogFlags files;
  bool fftStatsLogged = false; // as the data module starts
  kr::test::ManualClock clock{kr::test::ManualClock::localTime(2026, 12, 17, 9, 30, 0)};
  QString path(const char* folder, const char* name) {
    // The folder must exist before a log is written: the writer does not create it, as the case
    // with the missing folder shows.
    QDir(dir.path()).mkpath(QString::fromLatin1(folder));
    return dir.filePath(QString::fromLatin1(folder) + u'/' + QString::fromLatin1(name));
  }
};

TEST_F(FFTStatisticsLogFile, OneLinePerCapturedBlockAndFile) {
  for (const LogKind& log : kLogs) {
    SCOPED_TRACE(log.golden);
    fftStatsLogged = false; // a captured block arrives
    const QString quick = path("quick", log.golden);
    const QString exports = path("exports", log.golden);
    const FFTStatsSnapshot s = sampleSnapshot(4);
    const QByteArray line = log.line(s, QDateTime(QDate(2026, 12, 17), QTime(9, 30, 0)));

    // The channels of a plot ask for each folder's log in turn, twice over.
    for (int channel = 0; channel < 2; ++channel) {
      log.write(quick, s, fftStatsLogged, files);
      log.write(exports, s, fftStatsLogged, files);
      // Another spelling of the exports path. It must count as the file already written for this
      // block, or a second line would appear there.
      log.write(dir.filePath(QStringLiteral("exports/../exports/")) + QString::fromLatin1(log.golden), s,
                fftStatsLogged, files);
    }
    EXPECT_EQ(kr::test::readFile(quick), log.header() + line);
    EXPECT_EQ(kr::test::readFile(exports), log.header() + line);

    // Clearing the flag alone makes the same snapshot count as new. The file exists by now, so
    // only a line is added and no second header.
    fftStatsLogged = false; // the next captured block
    log.write(quick, s, fftStatsLogged, files);
    EXPECT_EQ(kr::test::readFile(quick), log.header() + line + line);
  }
}

// The line is made on the files' thread, later: it shows the block's figures
// and time as they were when it was asked for, though the plot's ACPR record
// and readouts have changed or gone since.
TEST_F(FFTStatisticsLogFile, AQueuedLineShowsTheBlockAsItWasWhenAskedFor) {
  for (const LogKind& log : kLogs) {
    SCOPED_TRACE(log.golden);
    // The previous round moved the clock on by five seconds, so it is set back for the expected
    // time to hold.
    clock.set(kr::test::ManualClock::localTime(2026, 12, 17, 9, 30, 0));
    fftStatsLogged = false;
    const QString file = path("quick", log.golden);
    StatisticsFileQueue queue;
    std::promise<void> release;
    // This first job blocks the queue until release is set, which keeps the log line waiting
    // behind it while the test changes the data. A shared future can be copied, unlike a plain
    // one, so the lambda holding it can be copied too.
    StatisticsFileQueue::Replace(&queue, path("quick", "held.txt"), [held = release.get_future().share()] {
      held.wait();
      return QByteArray();
    });
    {
      // The record lives only in this inner block and is gone before the queue is released. The
      // queued job must therefore own a copy of its figures, since a kept pointer would dangle.
      TACPRData acpr = sampleACPR();
      FFTStatsSnapshot s = sampleSnapshot(2);
      s.ACPR = &acpr;
      log.writeTo(file, s, fftStatsLogged, files, &queue);
      acpr.ChannelPower = 1.0;
      s.Statistics.SNR = 1.0;
    }
    // A line stamped when it is written, not when it was asked for, would now read 9:30:05 and
    // fail the comparison.
    clock.advance(std::chrono::seconds(5));
    release.set_value();
    queue.WaitUntilWritten();
    EXPECT_EQ(kr::test::readFile(file),
              log.header() + log.line(sampleSnapshot(2), QDateTime(QDate(2026, 12, 17), QTime(9, 30, 0))));
  }
}

TEST_F(FFTStatisticsLogFile, AnExistingFileGetsNoHeader) {
  for (const LogKind& log : kLogs) {
    const QString file = path("quick", log.golden);
    // The file is empty but present. Existence alone decides about the header, not the size.
    ASSERT_TRUE(kr::test::writeFile(file, QByteArray()));
    log.write(file, sampleSnapshot(2), fftStatsLogged, files);
    EXPECT_EQ(kr::test::readFile(file), log.line(sampleSnapshot(2), QDateTime(QDate(2026, 12, 17), QTime(9, 30, 0))));
  }
}

TEST_F(FFTStatisticsLogFile, NoPlotDataWritesNothingAndKeepsTheFlag) {
  for (const LogKind& log : kLogs) {
    const QString file = path("quick", log.golden);
    FFTStatsSnapshot s = sampleSnapshot(2);
    s.HasPlotData = false;
    // The write at the end of the previous round may have left the flag set, and the check below
    // needs it to start as false.
    fftStatsLogged = false;
    log.write(file, s, fftStatsLogged, files);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(fftStatsLogged);
    // The skipped call must not use up the block: once plot data is there, the same block is still
    // logged.
    s.HasPlotData = true;
    log.write(file, s, fftStatsLogged, files);
    EXPECT_TRUE(QFile::exists(file));
  }
}

// A Qt message handler is a plain function pointer and cannot capture anything, so the texts are
// collected in a variable outside the test.
QStringList warnings;
void collectWarnings(QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; }

TEST_F(FFTStatisticsLogFile, ALogThatCannotBeWrittenIsLoggedAsAnError) {
  const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
  for (const LogKind& log : kLogs) {
    warnings.clear();
    const QString file = dir.filePath(QStringLiteral("missing/") + QString::fromLatin1(log.golden));
    log.write(file, sampleSnapshot(2), fftStatsLogged, files);
    EXPECT_FALSE(QFile::exists(file));
    // Exactly one message is expected for each failed write. The size is asserted before
    // warnings[0] is read, as the list could be empty.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("LogFFTStats: can't write ") + file + QStringLiteral(": ")));
  }
  qInstallMessageHandler(previous);
}

} // namespace
