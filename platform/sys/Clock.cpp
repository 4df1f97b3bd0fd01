#include "platform/sys/Clock.h"

#include <atomic>
#include <thread>

namespace kr {

namespace {
SystemClock systemClock;
std::atomic<Clock*> installed{nullptr};
} // namespace

Clock& Clock::current() {
  Clock* clock = installed.load(std::memory_order_acquire);
  return clock ? *clock : systemClock;
}

void Clock::install(Clock* clock) { installed.store(clock, std::memory_order_release); }

Clock::WallTime SystemClock::now() const { return std::chrono::system_clock::now(); }

Clock::Ticks SystemClock::ticks() const { return std::chrono::steady_clock::now(); }

void SystemClock::sleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

} // namespace kr
