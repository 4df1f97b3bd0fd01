#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kr {

// One worker thread with a task queue. The worker waits for tasks at most
// the idle interval (on kr::Clock) and then runs one pass: the owner's pass
// function with every task taken from the queue, or with none when the wait
// ran out. The pass returns false to end the worker; stop() ends it from
// outside. Either way the finish function runs last on the worker, tasks
// still queued are dropped unrun, and later posts are refused.
class WorkerQueue {
public:
  using Task = std::function<void()>;
  using Pass = std::function<bool(std::vector<Task>& tasks)>;
  using Finish = std::function<void()>;

  WorkerQueue(std::chrono::milliseconds idle_interval, Pass pass, Finish finish = {});
  // Stops the worker and waits for it (unless called on the worker itself).
  ~WorkerQueue();
  WorkerQueue(const WorkerQueue&) = delete;
  WorkerQueue& operator=(const WorkerQueue&) = delete;

  // Starts the worker; throws std::system_error when no thread can be made.
  void start();
  // Queues a task and wakes the worker; false when the worker does not
  // accept tasks (not started, stopping or ended).
  bool post(Task task);
  // Asks the worker to end after its current pass and waits until it has,
  // finish function included. On the worker thread itself it only asks.
  void stop();
  bool isWorkerThread() const;
  bool accepting() const;

private:
  void run();

  const std::chrono::milliseconds idle_interval_;
  const Pass pass_;
  const Finish finish_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  bool accepting_ = false;
  bool stop_requested_ = false;
  std::atomic<std::thread::id> worker_id_{};
  std::thread thread_;
};

} // namespace kr
