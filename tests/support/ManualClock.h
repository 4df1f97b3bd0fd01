#pragma once

#include "platform/sys/Clock.h"

#include <mutex>

namespace kr::test {

// A clock that stands still until a test moves it; sleeping advances it at
// once. Installed for its lifetime.
class ManualClock final : public Clock {
public:
  explicit ManualClock(WallTime start = WallTime{});
  ~ManualClock() override;

  WallTime now() const override;
  Ticks ticks() const override;
  void sleepFor(std::chrono::milliseconds duration) override;

  void advance(std::chrono::milliseconds duration);
  void set(WallTime time);
  // Local civil time, for tests that name a date.
  static WallTime localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0);

private:
  mutable std::mutex mutex_;
  WallTime wall_;
  Ticks ticks_{};
  Clock* previous_;
};

} // namespace kr::test
