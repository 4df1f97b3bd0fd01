#include "platform/sys/WorkerQueue.h"

#include "platform/sys/ClockWait.h"

#include <pthread.h>

#include <utility>

namespace kr {

WorkerQueue::WorkerQueue(std::chrono::milliseconds idle_interval, Pass pass, Finish finish)
    : idle_interval_(idle_interval), pass_(std::move(pass)), finish_(std::move(finish)) {}

WorkerQueue::~WorkerQueue() {
  stop();
  // A worker that destroys its own queue cannot wait for itself.
  if (thread_.joinable())
    thread_.detach();
}

void WorkerQueue::start() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable())
    return;
  stop_requested_ = false;
  accepting_ = true;
  try {
    thread_ = std::thread(&WorkerQueue::run, this);
  } catch (...) {
    accepting_ = false;
    throw;
  }
  worker_id_.store(thread_.get_id());
}

bool WorkerQueue::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (!accepting_)
      return false;
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
  return true;
}

void WorkerQueue::stop() {
  {
    std::lock_guard lock(mutex_);
    stop_requested_ = true;
    accepting_ = false;
  }
  wake_.notify_one();
  if (isWorkerThread())
    return;
  if (thread_.joinable())
    thread_.join();
}

bool WorkerQueue::isWorkerThread() const { return worker_id_.load() == std::this_thread::get_id(); }

bool WorkerQueue::accepting() const {
  std::lock_guard lock(mutex_);
  return accepting_;
}

void WorkerQueue::run() {
  // Named, so that the time it takes can be told from the other threads'.
  pthread_setname_np(pthread_self(), "WorkerQueue");
  // The starter stores the id after the thread exists; the worker must know
  // itself from its first pass on.
  worker_id_.store(std::this_thread::get_id());
  for (;;) {
    std::vector<Task> tasks;
    {
      std::unique_lock lock(mutex_);
      waitOnClock(wake_, lock, idle_interval_, [this] { return stop_requested_ || !queue_.empty(); });
      if (stop_requested_)
        break;
      tasks.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
      queue_.clear();
    }
    bool go_on = true;
    try {
      go_on = pass_(tasks);
    } catch (...) {
      // The owner guards its own passes; one that still throws must not end
      // the worker silently with callers waiting on it.
    }
    if (!go_on)
      break;
  }
  std::deque<Task> dropped;
  {
    std::lock_guard lock(mutex_);
    accepting_ = false;
    dropped.swap(queue_);
  }
  dropped.clear();
  if (finish_)
    finish_();
  // Thread ids are reused: a later thread must not pass for this worker.
  worker_id_.store(std::thread::id{});
}

} // namespace kr
