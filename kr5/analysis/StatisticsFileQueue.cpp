/*
 * Runs queued file writes one after another on a single worker thread. Replace and Append wrap
 * their arguments in a closure, post() puts it at the back of the deque and run() takes it from
 * the front. The mutex guards the deque and both flags, and one condition variable serves the
 * worker as well as those waiting for it to finish.
 */
#include "kr5/analysis/StatisticsFileQueue.h"

#include "kr5/analysis/AnalysisErrorLog.h"
#include "kr5/analysis/StatisticsFileWriter.h"

#include <utility>

namespace {

void replaceNow(const QString& path, const StatisticsFileQueue::Text& text) {
  QString error;
  // The text is made here by calling text(), so its cost falls on the thread that does the write.
  if (!ReplaceStatisticsFile(path, text(), error))
    LogAnalysisError(QStringLiteral("DumpFFTStats: can't write %1: %2").arg(path, error));
}

void appendNow(const QString& path, const StatisticsFileQueue::Text& header, const StatisticsFileQueue::Text& line) {
  QString error;
  if (!AppendStatisticsLine(path, header(), line(), error))
    LogAnalysisError(QStringLiteral("LogFFTStats: can't write %1: %2").arg(path, error));
}

} // namespace

// thread_ is the last member declared, so the mutex, deque and flags that run() uses exist before
// the thread starts.
StatisticsFileQueue::StatisticsFileQueue() : thread_([this] { run(); }) {}

StatisticsFileQueue::~StatisticsFileQueue() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  // run() leaves its loop only when the deque is empty, so the join waits for what is still
  // queued.
  thread_.join();
}

void StatisticsFileQueue::Replace(StatisticsFileQueue* queue, const QString& path, Text text) {
  if (queue)
    queue->post([path, text = std::move(text)] { replaceNow(path, text); });
  else
    replaceNow(path, text);
}

void StatisticsFileQueue::Append(StatisticsFileQueue* queue, const QString& path, Text header, Text line) {
  if (queue)
    queue->post([path, header = std::move(header), line = std::move(line)] { appendNow(path, header, line); });
  else
    appendNow(path, header, line);
}

void StatisticsFileQueue::WaitUntilWritten() {
  std::unique_lock lock(mutex_);
  // An empty deque is not enough: the write in progress has already been taken off it. Writes
  // posted during the wait are waited for too.
  wake_.wait(lock, [this] { return writes_.empty() && !writing_; });
}

void StatisticsFileQueue::post(std::function<void()> write) {
  {
    const std::lock_guard lock(mutex_);
    writes_.push_back(std::move(write));
  }
  // A waiter in WaitUntilWritten sleeps on the same variable, so notify_one could wake it instead
  // of the worker.
  wake_.notify_all();
}

void StatisticsFileQueue::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return !writes_.empty() || ending_; });
    if (writes_.empty())
      return; // ending, and everything written
    std::function<void()> write = std::move(writes_.front());
    writes_.pop_front();
    writing_ = true;
    // Unlocked during the write, so that post() doesn't wait on the disk.
    lock.unlock();
    write();
    lock.lock();
    writing_ = false;
    wake_.notify_all();
  }
}
