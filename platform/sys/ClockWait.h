#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace kr {

// Waits on the condition variable until ready() holds or the time-out has
// passed on the current kr::Clock; the result is ready()'s last answer.
// On the system clock this is one ordinary timed wait. On a test clock the
// time passes through the clock's own sleep, in a bounded number of steps
// between short real waits that let other threads notify, so a test never
// waits out the real time-out.
bool waitOnClock(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                 std::chrono::milliseconds timeout, const std::function<bool()>& ready);

} // namespace kr
