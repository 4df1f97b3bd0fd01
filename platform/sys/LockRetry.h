#pragma once

#include <chrono>
#include <functional>

namespace kr {

// Tries to take a lock at most `attempts` times, sleeping `interval` on
// kr::Clock after each refusal but the last. True at the first success;
// false when every try was refused, so a caller never waits without bound.
bool retryLock(const std::function<bool()>& tryLock, int attempts, std::chrono::milliseconds interval);

} // namespace kr
