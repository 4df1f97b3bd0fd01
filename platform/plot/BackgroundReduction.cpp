#include "platform/plot/BackgroundReduction.h"

#include "platform/plot/ColumnReduction.h"
#include "platform/sys/BackgroundThread.h"

#include <QCoreApplication>
#include <QEvent>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <pthread.h>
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
    // Named, so that what it costs can be told apart from the rest.
    pthread_setname_np(pthread_self(), "PlotReduction");
    runAsBackgroundThread();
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

// Runs the owner's arrival function on the owner's thread when the worker
// posts it a plain event. The event's making is published through a counter
// of this object's own: Qt's queue of posted events orders it too, but
// through locks that a thread checker does not see.
class ArrivalPost : public QObject {
public:
  explicit ArrivalPost(std::function<void()> arrived) : arrived_(std::move(arrived)) {}

  // Any thread.
  void Post() {
    auto* news = new QEvent(QEvent::User);
    posted_.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(this, news);
  }

protected:
  void customEvent(QEvent*) override {
    posted_.load(std::memory_order_acquire);
    arrived_();
  }

private:
  std::atomic<unsigned> posted_{0};
  std::function<void()> arrived_;
};

} // namespace

// What the worker and the owner's thread share: where to post the news of an
// arrival (null once the owner is gone) and whether the worker is posting
// it, the request under way and the trace reduced for it, with its picture
// if one was asked for. The worker posts with the lock let go: the owner's
// thread, woken by the post, would otherwise find the lock taken and wait
// for a worker the machine may not run again for a while.
struct BackgroundReduction::Shared {
  struct Arrival {
    ReductionView view;
    QVector<QCPGraphData> lines;
    std::optional<std::pair<TracePictureSpec, TracePicture>> picture;
  };
  std::mutex mutex;
  std::condition_variable posted;
  ArrivalPost* post = nullptr;
  bool posting = false;
  bool busy = false;
  std::optional<Arrival> arrived;
  // What the owner showed before its last arrival, for the worker to free:
  // giving a picture's memory back costs the owner's thread otherwise.
  std::optional<Arrival> retired;
};

BackgroundReduction::BackgroundReduction(QObject* owner, std::function<void()> arrived)
    : shared_(std::make_shared<Shared>()), post_(std::make_unique<ArrivalPost>(std::move(arrived))) {
  if (owner != nullptr)
    post_->moveToThread(owner->thread());
  shared_->post = static_cast<ArrivalPost*>(post_.get());
}

BackgroundReduction::~BackgroundReduction() {
  // Past this no news is posted; news already posted goes with the object
  // it was posted to, once a post under way is done.
  std::unique_lock lock(shared_->mutex);
  shared_->post = nullptr;
  shared_->posted.wait(lock, [&shared = *shared_] { return !shared.posting; });
}

void BackgroundReduction::takeArrived() {
  const std::lock_guard lock(shared_->mutex);
  if (!shared_->arrived)
    return;
  Shared::Arrival& arrived = *shared_->arrived;
  readyView_ = arrived.view;
  ready_.swap(arrived.lines);
  readyPicture_.swap(arrived.picture);
  haveReady_ = true;
  shared_->retired = std::move(shared_->arrived);
  shared_->arrived.reset();
  pending_ = false;
}

bool BackgroundReduction::Awaits(const ReductionView& view) {
  takeArrived();
  return pending_ && pendingView_ == view;
}

const QVector<QCPGraphData>* BackgroundReduction::Ready(const ReductionView& view) {
  takeArrived();
  return haveReady_ && readyView_ == view ? &ready_ : nullptr;
}

const TracePicture* BackgroundReduction::ReadyPicture(const ReductionView& view, const TracePictureSpec& spec) {
  takeArrived();
  return haveReady_ && readyView_ == view && readyPicture_ && readyPicture_->first == spec ? &readyPicture_->second
                                                                                           : nullptr;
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
    // Frees here what the owner no longer shows, with the lock let go.
    const auto freeRetired = [&shared] {
      std::optional<Shared::Arrival> retired;
      const std::lock_guard lock(shared->mutex);
      retired.swap(shared->retired);
    };
    freeRetired();
    QVector<QCPGraphData> lines;
    const XSpan x = XSpan(input.x).subspan(input.from, input.count);
    const std::span<const double> y = std::span<const double>(*input.y).subspan(input.from, input.count);
    ReduceToColumns(
        x, y, [&edges = input.edges](double key) { return edges.End(key); }, lines, input.map);
    std::optional<std::pair<TracePictureSpec, TracePicture>> picture;
    if (input.picture)
      picture.emplace(*input.picture, DrawTracePicture(lines, *input.picture));
    std::optional<Shared::Arrival> untaken;
    ArrivalPost* post = nullptr;
    {
      const std::lock_guard lock(shared->mutex);
      // An arrival the owner never took goes once the lock is let go.
      untaken = std::exchange(shared->arrived, Shared::Arrival{view, std::move(lines), std::move(picture)});
      shared->busy = false;
      post = shared->post;
      shared->posting = post != nullptr;
    }
    if (post == nullptr)
      return;
    post->Post();
    {
      const std::lock_guard lock(shared->mutex);
      shared->posting = false;
    }
    shared->posted.notify_all();
    freeRetired();
  });
  if (!posted) {
    const std::lock_guard lock(shared_->mutex);
    shared_->busy = false;
    return;
  }
  pendingView_ = view;
  pending_ = true;
}

} // namespace kr
