#include "platform/dsp/BlockParts.h"

#include "platform/dsp/FftPlans.h"
#include "platform/sys/BackgroundThread.h"
#include "platform/sys/WorkerQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

namespace kr {
namespace {

// A long block's pass is cut into more parts than it has threads: the caller
// starts on them at once and a helper takes them as soon as it is awake, so
// the time a sleeping helper takes to wake (a tenth of a millisecond or more
// on a busy machine) no longer holds up the part it was given. A part of a
// million-point pass is then 64 K values, well inside a core's own cache.
constexpr int kPartsPerThread = 4;

// One pass: its parts are taken in turn by whoever is free, the caller or a
// helper. A helper that wakes after the last part was taken finds none and
// never touches the work, which the caller may have returned from by then;
// the caller returns only once every part it did not run itself has ended.
class Pass {
public:
  Pass(int parts, const std::function<void(int)>& work) : parts_(parts), work_(&work) {}

  // Runs parts until none is left.
  void take() {
    int ran = 0;
    for (int p = next_.fetch_add(1, std::memory_order_relaxed); p < parts_;
         p = next_.fetch_add(1, std::memory_order_relaxed), ++ran)
      (*work_)(p);
    if (ran == 0)
      return;
    std::lock_guard lock(mutex_);
    done_ += ran;
    if (done_ == parts_)
      finished_.notify_one();
  }

  void waitUntilDone() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_ == parts_; });
  }

private:
  const int parts_;
  const std::function<void(int)>* const work_;
  std::atomic<int> next_{0};
  std::mutex mutex_;
  std::condition_variable finished_;
  int done_ = 0;
};

// The helpers of runInParts: one worker queue per helper, made as passes ask
// for them and kept for the life of the program. A long transform's threads
// less the caller's own: a pass takes the cores its block's transform takes.
class PartHelpers {
public:
  static PartHelpers& instance() {
    // Never destroyed: a channel's worker may still pass over a block while
    // the program's statics are torn down.
    static PartHelpers* helpers = new PartHelpers;
    return *helpers;
  }

  // Passes of several callers at once share the helpers: each caller takes
  // its own pass's parts too, so none waits on another's.
  void run(int parts, const std::function<void(int)>& work) {
    const auto pass = std::make_shared<Pass>(parts, work);
    const int wanted = std::min(parts - 1, FftPlans::threadsFor(FftPlans::kThreadedFrom) - 1);
    {
      std::lock_guard lock(mutex_);
      grow(wanted);
      for (int h = 0; h < wanted && h < static_cast<int>(workers_.size()); ++h)
        workers_[static_cast<std::size_t>(h)]->post([pass] { pass->take(); });
    }
    pass->take();
    pass->waitUntilDone();
  }

private:
  void grow(int count) {
    while (static_cast<int>(workers_.size()) < count) {
      auto worker =
          std::make_unique<WorkerQueue>(std::chrono::milliseconds(1000), [](std::vector<WorkerQueue::Task>& tasks) {
            for (WorkerQueue::Task& task : tasks)
              task();
            return true;
          });
      try {
        worker->start();
      } catch (const std::system_error&) {
        return; // fewer helpers: the callers take the parts left
      }
      worker->post(runAsBackgroundThread);
      workers_.push_back(std::move(worker));
    }
  }

  std::mutex mutex_;
  std::vector<std::unique_ptr<WorkerQueue>> workers_;
};

} // namespace

int blockParts(int n) {
  const int threads = FftPlans::threadsFor(n);
  return threads > 1 ? threads * kPartsPerThread : 1;
}

void runInParts(int parts, const std::function<void(int)>& work) {
  if (parts <= 1) {
    if (parts == 1)
      work(0);
    return;
  }
  PartHelpers::instance().run(parts, work);
}

} // namespace kr
