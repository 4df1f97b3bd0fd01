/*
 * Pairs each successful lock with one step of enterCount_, which Leave and the destructor count
 * back down to zero.
 */
#include "kr5/acquisition/TDataGuard.h"

#include "platform/sys/Clock.h"

#include <chrono>

TDataGuard::TDataGuard(std::recursive_mutex& criticalSection, bool enterNow) : criticalSection_(criticalSection) {
  if (enterNow) {
    criticalSection_.lock();
    enterCount_ = 1;
  }
}

TDataGuard::~TDataGuard() {
  while (enterCount_ > 0)
    Leave();
}

bool TDataGuard::TryEnter() {
  if (!criticalSection_.try_lock())
    return false;
  ++enterCount_;
  return true;
}

bool TDataGuard::TryEnterBounded() {
  constexpr int tries = 5000;
  // A sleep follows each failed try, the last included, so giving up takes 5000 waits of 1 ms,
  // about five seconds.
  for (int i = 0; i < tries; ++i) {
    if (TryEnter())
      return true;
    kr::Clock::current().sleepFor(std::chrono::milliseconds(1));
  }
  return false;
}

void TDataGuard::Leave() {
  if (enterCount_ <= 0)
    return;
  criticalSection_.unlock();
  --enterCount_;
}
