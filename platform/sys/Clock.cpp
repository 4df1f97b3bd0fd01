#include "platform/sys/Clock.h"

#include <atomic>
#include <new>
#include <thread>

namespace kr {

namespace {
std::atomic<Clock*> installed{nullptr};

// Never destroyed: threads kept for the life of the program (a long block's
// helpers) wait on the clock, and one whose wait times out while the
// program's statics are torn down must still find it whole. It lies in the
// module's own storage, not on the heap, so that a library unloaded with it
// leaves nothing behind.
SystemClock& systemClock() {
  alignas(SystemClock) static unsigned char storage[sizeof(SystemClock)];
  static SystemClock* const clock = new (storage) SystemClock;
  return *clock;
}
} // namespace

Clock& Clock::current() {
  Clock* clock = installed.load(std::memory_order_acquire);
  return clock ? *clock : systemClock();
}

void Clock::install(Clock* clock) { installed.store(clock, std::memory_order_release); }

Clock::WallTime SystemClock::now() const { return std::chrono::system_clock::now(); }

Clock::Ticks SystemClock::ticks() const { return std::chrono::steady_clock::now(); }

void SystemClock::sleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

} // namespace kr
