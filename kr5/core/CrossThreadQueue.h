#pragma once

#include "kr5/core/QueueWake.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kr {

// The one way news reaches the user-interface thread from another thread.
// A producer pushes a value under the queue's lock and posts one wake-up
// event; on the thread that made the queue the wake-up drains the values,
// oldest first, into the receiver. Producers hold a Sender, which stays safe
// to use after the queue is gone: its values are then dropped.
//
// A producer never waits for the receiving thread (the lock is held only to
// push or pop one value), so the receiving thread may itself wait for a
// producer. The receiver may let events run (a modal dialog); a drain that
// starts meanwhile goes on with the next value, so the order stays. The
// receiver must not destroy the queue.
template <typename T> class CrossThreadQueue {
  struct Shared {
    std::mutex mutex; // guards what follows
    std::deque<T> values;
    QueueWake* wake = nullptr; // null once the queue is gone
    bool wakePosted = false;
  };

public:
  // The producers' end: copied freely, used from any thread.
  class Sender {
  public:
    Sender() = default;

    // Queues value for the receiver and returns at once; false (and value
    // dropped) when there is no receiver any more, or none was given.
    bool push(T value) const {
      if (!shared_)
        return false;
      const std::lock_guard lock(shared_->mutex);
      if (!shared_->wake)
        return false;
      shared_->values.push_back(std::move(value));
      if (!std::exchange(shared_->wakePosted, true))
        shared_->wake->post();
      return true;
    }

  private:
    friend CrossThreadQueue;
    explicit Sender(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    std::shared_ptr<Shared> shared_;
  };

  // receive runs on the calling thread, once per value, in the order pushed.
  explicit CrossThreadQueue(std::function<void(T value)> receive)
      : receive_(std::move(receive)), wake_([this] { drain(); }) {
    shared_->wake = &wake_;
  }
  // Values still waiting are dropped; later pushes return false.
  ~CrossThreadQueue() {
    std::deque<T> dropped;
    const std::lock_guard lock(shared_->mutex);
    shared_->wake = nullptr;
    dropped.swap(shared_->values);
  }
  CrossThreadQueue(const CrossThreadQueue&) = delete;
  CrossThreadQueue& operator=(const CrossThreadQueue&) = delete;

  Sender sender() const { return Sender(shared_); }

  // Runs the receiver now for the values waiting, as their wake-up would;
  // for a receiving thread that has waited for its producer. Receiving
  // thread only.
  void receivePending() { drain(); }

  // While held (hold and release nest), values wait in the queue; the last
  // release wakes the receiver for what waits. Receiving thread only.
  void hold() { ++holds_; }
  void release() {
    if (--holds_ > 0)
      return;
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->values.empty() && !std::exchange(shared_->wakePosted, true))
      wake_.post();
  }

private:
  void drain() {
    {
      const std::lock_guard lock(shared_->mutex);
      shared_->wakePosted = false;
    }
    while (holds_ == 0) {
      std::optional<T> value;
      {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->values.empty())
          return;
        value.emplace(std::move(shared_->values.front()));
        shared_->values.pop_front();
      }
      receive_(std::move(*value));
    }
  }

  const std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  const std::function<void(T value)> receive_;
  int holds_ = 0;
  QueueWake wake_;
};

} // namespace kr
