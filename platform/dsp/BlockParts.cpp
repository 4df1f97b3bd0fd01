#include "platform/dsp/BlockParts.h"

#include "platform/dsp/FftPlans.h"
#include "platform/sys/WorkerQueue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

namespace kr {
namespace {

// The helpers of runInParts: one worker queue per helper part, made as
// passes ask for them and kept for the life of the program.
class PartHelpers {
public:
  // Passes run in as many parts as a transform runs on threads; more parts
  // than helpers are run by the caller.
  static constexpr int kMostHelpers = 7;

  static PartHelpers& instance() {
    // Never destroyed: a channel's worker may still pass over a block while
    // the program's statics are torn down.
    static PartHelpers* helpers = new PartHelpers;
    return *helpers;
  }

  // Runs the pass with the helpers unless another caller's pass has them;
  // false then, with nothing run.
  bool run(int parts, const std::function<void(int)>& work) {
    std::unique_lock pass(busy_, std::try_to_lock);
    if (!pass.owns_lock())
      return false;
    grow(std::min(parts - 1, kMostHelpers));
    std::vector<int> left;
    for (int p = 1; p < parts; ++p) {
      const auto task = [this, &work, p] {
        work(p);
        std::lock_guard lock(mutex_);
        if (--pending_ == 0)
          finished_.notify_one();
      };
      {
        std::lock_guard lock(mutex_);
        ++pending_;
      }
      if (static_cast<std::size_t>(p - 1) < workers_.size() && workers_[p - 1]->post(task)) {
        continue;
      }
      {
        std::lock_guard lock(mutex_);
        --pending_;
      }
      left.push_back(p);
    }
    work(0);
    for (const int p : left)
      work(p);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return pending_ == 0; });
    return true;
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
        return; // fewer helpers: the caller takes the parts left
      }
      workers_.push_back(std::move(worker));
    }
  }

  std::mutex busy_;
  std::vector<std::unique_ptr<WorkerQueue>> workers_;
  std::mutex mutex_;
  std::condition_variable finished_;
  int pending_ = 0;
};

} // namespace

int blockParts(int n) { return FftPlans::threadsFor(n); }

void runInParts(int parts, const std::function<void(int)>& work) {
  if (parts <= 1) {
    if (parts == 1)
      work(0);
    return;
  }
  if (PartHelpers::instance().run(parts, work))
    return;
  for (int p = 0; p < parts; ++p)
    work(p);
}

} // namespace kr
