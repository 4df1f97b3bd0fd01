#include "platform/plot/BackgroundReduction.h"

#include "platform/plot/ColumnReduction.h"
#include "platform/sys/WorkerQueue.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

namespace kr {

namespace {

// The one thread that reduces every graph's traces, started at first use.
WorkerQueue& reducer() {
  static WorkerQueue queue(std::chrono::seconds(1), [](std::vector<WorkerQueue::Task>& tasks) {
    for (WorkerQueue::Task& task : tasks)
      task();
    return true;
  });
  static std::once_flag started;
  std::call_once(started, [] { queue.start(); });
  return queue;
}

} // namespace

// What the worker and the owner's thread share: the owner (null once it is
// gone), the request under way and the trace reduced for it.
struct BackgroundReduction::Shared {
  std::mutex mutex;
  QObject* owner = nullptr;
  bool busy = false;
  std::optional<std::pair<ReductionView, QVector<QCPGraphData>>> arrived;
  // Called on the owner's thread only.
  std::function<void()> notify;
};

BackgroundReduction::BackgroundReduction(QObject* owner, std::function<void()> arrived)
    : shared_(std::make_shared<Shared>()) {
  shared_->owner = owner;
  shared_->notify = std::move(arrived);
}

BackgroundReduction::~BackgroundReduction() {
  // Past this no call is posted to the owner; one already posted goes with
  // the owner's events.
  const std::lock_guard lock(shared_->mutex);
  shared_->owner = nullptr;
}

void BackgroundReduction::takeArrived() {
  const std::lock_guard lock(shared_->mutex);
  if (!shared_->arrived)
    return;
  readyView_ = shared_->arrived->first;
  ready_.swap(shared_->arrived->second);
  haveReady_ = true;
  shared_->arrived.reset();
}

const QVector<QCPGraphData>* BackgroundReduction::Ready(const ReductionView& view) {
  takeArrived();
  return haveReady_ && readyView_ == view ? &ready_ : nullptr;
}

const QVector<QCPGraphData>& BackgroundReduction::Latest() {
  takeArrived();
  return ready_;
}

void BackgroundReduction::Request(const ReductionView& view, ReductionInput input) {
  {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->busy)
      return;
    shared_->busy = true;
  }
  const bool posted = reducer().post([shared = shared_, view, input = std::move(input)] {
    QVector<QCPGraphData> lines;
    const std::span<const double> x = std::span<const double>(*input.x).subspan(input.from, input.count);
    const std::span<const double> y = std::span<const double>(*input.y).subspan(input.from, input.count);
    ReduceToColumns(
        x, y, [&edges = input.edges](double key) { return edges.End(key); }, lines);
    const std::lock_guard lock(shared->mutex);
    shared->arrived.emplace(view, std::move(lines));
    shared->busy = false;
    if (shared->owner != nullptr)
      QMetaObject::invokeMethod(
          shared->owner, [shared] { shared->notify(); }, Qt::QueuedConnection);
  });
  if (!posted) {
    const std::lock_guard lock(shared_->mutex);
    shared_->busy = false;
  }
}

} // namespace kr
