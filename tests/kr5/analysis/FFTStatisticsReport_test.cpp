/*
 * Runs the one-tone and two-tone statistics reports through the same checks, driven by a table
 * with one row per report. Some tests call the row's text function and look at the bytes it
 * returns; others write a file, at once or through a queue, and compare it with what the text
 * function gives for the same figures and time. The fixture pins the process-wide default locale,
 * because the report's date line depends on it.
 */
#include "kr5/analysis/FFTStatisticsReport.h"
#include "kr5/analysis/StatisticsFileQueue.h"
#include "kr5/analysis/TwoToneFFTStatisticsReport.h"
#include "tests/support/FFTStatsSampleSnapshot.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using kr::test::sampleACPR;
using kr::test::sampleSnapshot;
using kr::test::sampleTime;

using ReportText = QByteArray (*)(const FFTStatsSnapshot&, const QDateTime&);
using ReportWriter = void (*)(const QString&, const FFTStatsSnapshot&);
using QueuedReportWriter = void (*)(const QString&, const FFTStatsSnapshot&, StatisticsFileQueue*);

// The golden name serves twice: it picks the expected file among the fixtures and names the report
// written to the temporary folder. The line counts add up to the CRLF line ends: with 3 harmonics
// the one-tone report has 58 + 9 · 3 = 85, the two-tone report 78 + 18 · 3 = 132.
struct ReportKind {
  const char* golden;
  ReportText text;
  ReportWriter write;
  QueuedReportWriter writeTo;
  int fixedLines;
  int linesPerHarmonic;
};

// Written at once (no file queue), so each case reads the file it wrote.
void writeNow(const QString& path, const FFTStatsSnapshot& s) { WriteFFTStatisticsReport(path, s); }
void writeTwoToneNow(const QString& path, const FFTStatsSnapshot& s) { WriteTwoToneFFTStatisticsReport(path, s); }

const ReportKind kReports[] = {
    {"FFTLog.txt", FFTStatisticsReportText, writeNow, WriteFFTStatisticsReport, 58, 9},
    {"2ToneFFTLog.txt", TwoToneFFTStatisticsReportText, writeTwoToneNow, WriteTwoToneFFTStatisticsReport, 78, 18},
};

// Report dates and times follow the user's locale; numbers never do.
class FFTStatisticsReport : public ::testing::Test {
protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  // Sets the C locale rather than the one found before, which also undoes a locale changed inside
  // a test body.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(FFTStatisticsReport, MatchesTheGoldenFileByteForByte) {
  for (const ReportKind& kind : kReports) {
    SCOPED_TRACE(kind.golden);
    const QByteArray expected = kr::test::readFile(QStringLiteral(KR_TEST_FIXTURES "/reports/") + kind.golden);
    // The comparison covers the CRLF line ends, so a golden file saved with bare line feeds no
    // longer matches.
    EXPECT_EQ(kind.text(sampleSnapshot(3), sampleTime()), expected);
  }
}

TEST_F(FFTStatisticsReport, LineCountFollowsTheHarmonicCount) {
  for (const ReportKind& kind : kReports) {
    for (const int count : {1, 3, 15}) {
      SCOPED_TRACE(testing::Message() << kind.golden << " " << count);
      const QByteArray text = kind.text(sampleSnapshot(count), sampleTime());
      EXPECT_EQ(text.count("\r\n"), kind.fixedLines + kind.linesPerHarmonic * count);
      EXPECT_EQ(text.count('\n'), text.count("\r\n")); // no bare line feed
      EXPECT_TRUE(text.endsWith("VPP Input:        -0.002120\r\n"));
      // Numbering starts at 2: a count of 3 lists harmonics 2, 3 and 4, and a heading for 5 would
      // be one too many.
      EXPECT_TRUE(text.contains(QByteArray("Harmonic ") + QByteArray::number(count + 1) + ":\r\n"));
      EXPECT_FALSE(text.contains(QByteArray("Harmonic ") + QByteArray::number(count + 2) + ":\r\n"));
    }
  }
}

TEST_F(FFTStatisticsReport, NumbersDoNotFollowTheLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  for (const ReportKind& kind : kReports) {
    const QByteArray text = kind.text(sampleSnapshot(3), sampleTime());
    EXPECT_TRUE(text.contains("Sampling Rate:                        1,000,000,000\r\n\r\n"));
    EXPECT_TRUE(text.contains(" Bin:        412\r\n"));
    EXPECT_TRUE(text.contains("SNR:               70.123457\r\n"));
    EXPECT_TRUE(text.startsWith("FFT Statistics, 17.12.26 at 14:05:09 UTC\r\n\r\n"));
  }
}

TEST_F(FFTStatisticsReport, FiguresThatCouldNotBeMeasuredReadNA) {
  FFTStatsSnapshot s = sampleSnapshot(3);
  // Index 0 belongs to the fundamental, so index 2 is harmonic 3. All four arrays are marked so
  // that the blocks of both tones are affected.
  for (auto* harmonics : {&s.Statistics.PeakHarmonics, &s.Statistics.IntegratedHarmonics, &s.Statistics.PeakHarmonics2,
                          &s.Statistics.IntegratedHarmonics2})
    (*harmonics)[2].Measurable = false;
  s.Statistics.THDMeasurable = false;
  s.Statistics.PeakIMD[0][1].Measurable = false;
  for (const ReportKind& kind : kReports) {
    SCOPED_TRACE(kind.golden);
    const QByteArray text = kind.text(s, sampleTime());
    EXPECT_TRUE(text.contains("Harmonic 3:\r\n  Peak Frequency:       "));
    EXPECT_TRUE(text.contains("  Peak Amplitude:       N/A\r\n"));
    EXPECT_TRUE(text.contains("  Integrated Amplitude: N/A\r\n"));
    EXPECT_TRUE(text.contains("THD:               N/A\r\n"));
    const int tones = kind.linesPerHarmonic / 9; // a tone's harmonic block has nine lines
    // The exact count shows that the other harmonics still print figures: 9 / 9 = 1 such line for
    // one tone, 18 / 9 = 2 for two.
    EXPECT_EQ(text.count("  Peak Amplitude:       N/A\r\n"), tones);
    EXPECT_EQ(text.count("  Integrated Amplitude: N/A\r\n"), tones);
  }
  // Entry [0][1] is the difference product of the second-order row, so it is looked for in the
  // two-tone text alone.
  EXPECT_TRUE(TwoToneFFTStatisticsReportText(s, sampleTime()).contains("Peak IMD2 (1 - 1):       N/A\r\n"));
}

TEST_F(FFTStatisticsReport, UnitLineReadsdBcForAnyFlagButOne) {
  // The values lie on both sides of 1, so a looser test of the flag, such as nonzero or positive,
  // would fail for 2.
  for (const int units : {0, 2, -1}) {
    FFTStatsSnapshot s = sampleSnapshot(1);
    s.dBUnits = units;
    for (const ReportKind& kind : kReports)
      EXPECT_TRUE(kind.text(s, sampleTime()).contains("\r\ndB Units:   dBc\r\n\r\n"));
  }
}

TEST_F(FFTStatisticsReport, WithoutAnACPRRecordItsFiguresReadZero) {
  FFTStatsSnapshot s = sampleSnapshot(1);
  // Sample width, channel centre and input VPP come from this record; without it their lines must
  // stay and show zero.
  s.ACPR = nullptr;
  for (const ReportKind& kind : kReports) {
    const QByteArray text = kind.text(s, sampleTime());
    EXPECT_TRUE(text.contains("Sample Width:                         0\r\n"));
    EXPECT_TRUE(text.contains("Channel Center:    0\r\n"));
    EXPECT_TRUE(text.endsWith("VPP Input:        0.000000\r\n"));
  }
}

TEST_F(FFTStatisticsReport, WritesTheFileWithTheClocksTimeAndReplacesIt) {
  // Never passed to the writer: being in scope is enough for the report to take its time from it.
  const kr::test::ManualClock clock(kr::test::ManualClock::localTime(2026, 3, 4, 5, 6, 7));
  QTemporaryDir dir;
  for (const ReportKind& kind : kReports) {
    SCOPED_TRACE(kind.golden);
    const QString path = dir.filePath(QString::fromLatin1(kind.golden));
    // A longer earlier report leaves nothing behind.
    ASSERT_TRUE(kr::test::writeFile(path, QByteArray(100000, 'x')));

    kind.write(path, sampleSnapshot(2));
    EXPECT_EQ(kr::test::readFile(path), kind.text(sampleSnapshot(2), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left
    // Removed so that the next report starts with an empty folder and its file count is 1 again.
    QFile::remove(path);
  }
}

// The report is made on the files' thread, later: it shows the block's
// figures and time as they were when it was asked for, though the plot's
// ACPR record and readouts have changed or gone since.
TEST_F(FFTStatisticsReport, AQueuedReportShowsTheBlockAsItWasWhenAskedFor) {
  QTemporaryDir dir;
  for (const ReportKind& kind : kReports) {
    SCOPED_TRACE(kind.golden);
    kr::test::ManualClock clock(kr::test::ManualClock::localTime(2026, 3, 4, 5, 6, 7));
    const QString path = dir.filePath(QString::fromLatin1(kind.golden));
    StatisticsFileQueue queue;
    // Declared after the queue and so destroyed before it: should the scope be left early, the
    // abandoned promise ends the wait of the held job, and the queue can finish.
    std::promise<void> release;
    // This job blocks until the promise is set, so the report queued behind it cannot be made
    // before the snapshot is gone. The shared future keeps the lambda copyable.
    StatisticsFileQueue::Replace(&queue, dir.filePath(QStringLiteral("held.txt")),
                                 [held = release.get_future().share()] {
                                   held.wait();
                                   return QByteArray();
                                 });
    {
      TACPRData acpr = sampleACPR();
      FFTStatsSnapshot s = sampleSnapshot(2);
      s.ACPR = &acpr;
      kind.writeTo(path, s, &queue);
      // Changed after the call and destroyed at the closing brace: a report that had kept the
      // pointer would show 1.0 or read a dead object.
      acpr.ChannelPower = 1.0;
      s.Statistics.SNR = 1.0;
    }
    // A time read only when the report is made would now be 05:06:12 instead of 05:06:07.
    clock.advance(std::chrono::seconds(5));
    release.set_value();
    queue.WaitUntilWritten();
    EXPECT_EQ(kr::test::readFile(path), kind.text(sampleSnapshot(2), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))));
  }
}

TEST_F(FFTStatisticsReport, WritesNothingWithoutPlotData) {
  QTemporaryDir dir;
  for (const ReportKind& kind : kReports) {
    const QString path = dir.filePath(QString::fromLatin1(kind.golden));
    FFTStatsSnapshot s = sampleSnapshot(2);
    // With this flag off not even an empty file may appear, although the figures are all there.
    s.HasPlotData = false;
    kind.write(path, s);
    EXPECT_FALSE(QFile::exists(path));
  }
}

// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// carry state.
QStringList warnings;
void collectWarnings(QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; }

TEST_F(FFTStatisticsReport, AReportThatCannotBeWrittenIsLoggedAsAnError) {
  QTemporaryDir dir;
  const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
  for (const ReportKind& kind : kReports) {
    warnings.clear();
    const QString path = dir.filePath(QStringLiteral("missing-folder/") + QString::fromLatin1(kind.golden));
    kind.write(path, sampleSnapshot(2));
    EXPECT_FALSE(QFile::exists(path));
    // The handler keeps messages of every type, so a size of 1 means nothing else was logged. It
    // also guards the index below.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("DumpFFTStats: can't write ") + path + QStringLiteral(": ")));
  }
  // The handler is process-wide; left in place, it would go on collecting the messages of later
  // tests.
  qInstallMessageHandler(previous);
}

} // namespace
