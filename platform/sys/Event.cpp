#include "platform/sys/Event.h"

#include "platform/sys/ClockWait.h"

namespace kr {

void Event::set() {
  // Notified under the lock: the released waiter may destroy the event as
  // soon as it returns, which it cannot do before the lock is let go.
  std::lock_guard lock(mutex_);
  signalled_ = true;
  condition_.notify_one();
}

void Event::reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

void Event::wait() {
  std::unique_lock lock(mutex_);
  condition_.wait(lock, [this] { return signalled_; });
  signalled_ = false;
}

bool Event::waitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!waitOnClock(condition_, lock, timeout, [this] { return signalled_; }))
    return false;
  signalled_ = false;
  return true;
}

} // namespace kr
