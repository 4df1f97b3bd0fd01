/*
 * Sends log lines and replaced reports through the queue, then reads the files back to check their
 * order, the single header and what is still written when the queue is destroyed. With a null
 * queue the write happens inside the call itself.
 */
#include "kr5/analysis/StatisticsFileQueue.h"

#include "tests/support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray header() { return "header\r\n"; }

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every block's line arrives, in the order the blocks were shown, and a
// report replaced in between holds the last text; the queue's end waits for
// what is still queued.
TEST(StatisticsFileQueue, WritesEveryLineAndReportInOrderBeforeItEnds) {
  kr::test::TempFolder folder;
  const QString log = QString::fromStdString(folder / "FFTLog.csv");
  const QString report = QString::fromStdString(folder / "FFTLog.txt");
  QByteArray expected = "header\r\n";
  {
    auto queue = std::make_unique<StatisticsFileQueue>();
    for (int block = 0; block < 200; ++block) {
      const QByteArray line = QByteArray::number(block) + "\r\n";
      // Captured by value, because the text may be made after this iteration has ended.
      StatisticsFileQueue::Append(queue.get(), log, header, [line] { return line; });
      StatisticsFileQueue::Replace(queue.get(), report, [block] { return "report " + QByteArray::number(block); });
      expected += line;
    }
    // The files can be compared only after this wait; the queue still accepts work afterwards.
    queue->WaitUntilWritten();
    EXPECT_EQ(contentOf(log), expected);
    EXPECT_EQ(contentOf(report), "report 199");
    StatisticsFileQueue::Append(queue.get(), log, header, [] { return QByteArray("last\r\n"); });
  }
  // Nobody waited for this line, so the queue's destructor must have written it, without a second
  // header.
  EXPECT_EQ(contentOf(log), expected + "last\r\n");
}

TEST(StatisticsFileQueue, WithoutAQueueTheFileIsWrittenAtOnce) {
  kr::test::TempFolder folder;
  const QString report = QString::fromStdString(folder / "FFTStats.txt");
  StatisticsFileQueue::Replace(nullptr, report, [] { return QByteArray("now"); });
  EXPECT_EQ(contentOf(report), "now");
}

} // namespace
