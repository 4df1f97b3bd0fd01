#include "platform/sys/ClockWait.h"

#include "platform/sys/Clock.h"

#include <algorithm>

namespace kr {

namespace {
// On a test clock a wait takes at most this many short real pauses, however
// long its time-out.
constexpr int steps = 50;
constexpr std::chrono::milliseconds real_pause(1);
} // namespace

bool waitOnClock(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                 std::chrono::milliseconds timeout, const std::function<bool()>& ready) {
  Clock& clock = Clock::current();
  if (dynamic_cast<SystemClock*>(&clock))
    return condition.wait_for(lock, timeout, ready);
  const auto deadline = clock.ticks() + timeout;
  const auto step = std::max(std::chrono::milliseconds(1), timeout / steps);
  while (!ready()) {
    const auto now = clock.ticks();
    if (now >= deadline)
      return false;
    if (condition.wait_for(lock, real_pause, ready))
      return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    lock.unlock();
    clock.sleepFor(std::max(std::chrono::milliseconds(1), std::min(left, step)));
    lock.lock();
  }
  return true;
}

} // namespace kr
