#pragma once

#include <chrono>

namespace kr {

// Time and waiting go through one replaceable clock, so tests can set the
// date and skip sleeps instead of waiting for real time to pass.
class Clock {
public:
  using WallTime = std::chrono::system_clock::time_point;
  using Ticks = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual WallTime now() const = 0;
  virtual Ticks ticks() const = 0;
  virtual void sleepFor(std::chrono::milliseconds duration) = 0;

  // The clock in use: the system clock unless a test installed another.
  static Clock& current();
  // Installs a clock (nullptr restores the system clock). The caller keeps
  // ownership and restores the previous clock before destroying its own.
  static void install(Clock* clock);
};

class SystemClock final : public Clock {
public:
  WallTime now() const override;
  Ticks ticks() const override;
  void sleepFor(std::chrono::milliseconds duration) override;
};

} // namespace kr
