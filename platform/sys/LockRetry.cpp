/*
 * Alternates tries and sleeps, so 3 attempts sleep at most twice; with attempts below 1 tryLock is
 * not called and the result is false.
 */
#include "platform/sys/LockRetry.h"

#include "platform/sys/Clock.h"

namespace kr {

bool retryLock(const std::function<bool()>& tryLock, int attempts, std::chrono::milliseconds interval) {
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (tryLock())
      return true;
    if (attempt < attempts)
      Clock::current().sleepFor(interval);
  }
  return false;
}

} // namespace kr
