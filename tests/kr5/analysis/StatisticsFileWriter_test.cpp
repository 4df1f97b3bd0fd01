/*
 * Checks on real files in a temporary folder that appending a statistics line writes the header
 * once and never leaves half a line, and that replacing a report keeps its access rights. Both
 * functions return false on failure and put the system's own message in the error string, which
 * the tests compare word for word.
 */
#include "kr5/analysis/StatisticsFileWriter.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kr::test::readFile;
using kr::test::writeFile;

TEST(AppendStatisticsLine, TheHeaderStartsANewLogOnly) {
  QTemporaryDir dir;
  const QString log = dir.filePath("FFT_Stats.csv");
  QString error;
  ASSERT_TRUE(AppendStatisticsLine(log, "Date,SNR\r\n", "12/17/2026,70.1\r\n", error)) << error.toStdString();
  ASSERT_TRUE(AppendStatisticsLine(log, "Date,SNR\r\n", "12/17/2026,70.2\r\n", error)) << error.toStdString();
  EXPECT_EQ(readFile(log), "Date,SNR\r\n12/17/2026,70.1\r\n12/17/2026,70.2\r\n");
}

// On a nearly full disk the kernel writes part of the line: the log must not
// end in a torn line, and the reason must be the system's.
TEST(AppendStatisticsLine, AWriteCutShortLeavesTheLogAsItWas) {
  QTemporaryDir dir;
  const QString log = dir.filePath("FFT_Stats.csv");
  const QByteArray before = "Date,SNR\r\n12/17/2026,70.1\r\n";
  ASSERT_TRUE(writeFile(log, before));
  // The log holds 27 bytes, so the limit is 35: only 8 of the new line's 29 bytes fit before the
  // write is cut short. The callback hands back an empty string when the append failed with the
  // expected reason, and otherwise says what went wrong.
  KR_EXPECT_CHILD_PASSES(kr::test::RunWithFileSizeLimit(before.size() + 8, [&] {
    QString error;
    if (AppendStatisticsLine(log, "Date,SNR\r\n", "12/17/2026,70.2,71.5,-80.25\r\n", error))
      return std::string("reported as written");
    return error == "File too large" ? std::string() : "error text: " + error.toStdString();
  }));
  EXPECT_EQ(readFile(log).toStdString(), before.toStdString());
}

TEST(ReplaceStatisticsFile, KeepsTheReportsModeAndReportsTheReason) {
  QTemporaryDir dir;
  const QString report = dir.filePath("FFT_Stats_Report.txt");
  ASSERT_TRUE(writeFile(report, "old"));
  ASSERT_TRUE(QFile::setPermissions(report, QFile::ReadOwner | QFile::WriteOwner));
  QString error;
  ASSERT_TRUE(ReplaceStatisticsFile(report, "new report\r\n", error)) << error.toStdString();
  EXPECT_EQ(readFile(report), "new report\r\n");
  EXPECT_EQ(std::filesystem::status(report.toStdString()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The folder does not exist, so the replacement must fail with the system's reason.
  EXPECT_FALSE(ReplaceStatisticsFile(dir.filePath("missing/report.txt"), "x", error));
  EXPECT_EQ(error, "No such file or directory");
}

} // namespace
