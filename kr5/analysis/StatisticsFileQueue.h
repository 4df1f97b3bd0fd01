#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Writes the FFT statistics logs and reports on a thread of their own, in the
// order they were asked for: a replace of a file can wait on the disk for a
// long time, and the user-interface thread must not. Their texts are made on
// that thread too, by the functions the caller gives (which hold what they
// show, dated when the block was shown): a block's texts cost more than the
// rest of its readouts together. A write that fails is logged as an error.
// Every queued write is done before the destructor returns.
class StatisticsFileQueue {
public:
  StatisticsFileQueue();
  ~StatisticsFileQueue();
  StatisticsFileQueue(const StatisticsFileQueue&) = delete;
  StatisticsFileQueue& operator=(const StatisticsFileQueue&) = delete;

  using Text = std::function<QByteArray()>;

  // With a queue, the text is made and written on the queue's thread;
  // without one (nullptr), at once. Append writes the header first when the
  // file is new.
  static void Replace(StatisticsFileQueue* queue, const QString& path, Text text);
  static void Append(StatisticsFileQueue* queue, const QString& path, Text header, Text line);

  // Returns once every write queued so far is done.
  void WaitUntilWritten();

private:
  void post(std::function<void()> write);
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> writes_;
  bool writing_ = false;
  bool ending_ = false;
  std::thread thread_;
};
