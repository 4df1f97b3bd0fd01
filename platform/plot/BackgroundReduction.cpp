#include "platform/plot/BackgroundReduction.h"

#include "platform/plot/ColumnReduction.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <utility>

namespace kr {

namespace {

// The one thread that reduces every graph's traces, started at first use. It
// waits for work in real time: a reduction has nothing to do with the
// program's clock, which tests replace and take away again while this thread
// lives on.
class Reducer {
public:
  static Reducer& instance() {
    static Reducer reducer;
    return reducer;
  }
  ~Reducer() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Reducer(const Reducer&) = delete;
  Reducer& operator=(const Reducer&) = delete;

  // False once the process is ending.
  bool post(std::function<void()> task) {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_)
        return false;
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
  }

private:
  Reducer() : thread_([this] { run(); }) {}

  void run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_)
        return;
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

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
  const bool posted = Reducer::instance().post([shared = shared_, view, input = std::move(input)] {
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
