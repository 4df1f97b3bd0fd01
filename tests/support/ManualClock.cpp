/*
 * Keeps a wall time and a tick count behind one mutex, so other threads can read them while a test
 * moves them.
 */
#include "tests/support/ManualClock.h"

#include <ctime>

namespace kr::test {

// The clock in force is remembered before this one replaces it, so nested clocks must end in
// reverse order.
ManualClock::ManualClock(WallTime start) : wall_(start), previous_(&Clock::current()) { Clock::install(this); }

ManualClock::~ManualClock() { Clock::install(previous_); }

Clock::WallTime ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return wall_;
}

Clock::Ticks ManualClock::ticks() const {
  std::lock_guard lock(mutex_);
  return ticks_;
}

void ManualClock::sleepFor(std::chrono::milliseconds duration) { advance(duration); }

void ManualClock::advance(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  wall_ += duration;
  ticks_ += duration;
}

// Leaves the ticks alone: the wall time can jump, even backwards, while elapsed ticks stay the
// same.
void ManualClock::set(WallTime time) {
  std::lock_guard lock(mutex_);
  wall_ = time;
}

Clock::WallTime ManualClock::localTime(int year, int month, int day, int hour, int minute, int second,
                                       int millisecond) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // -1 makes mktime work out daylight saving for that date; the 0 from tm{} would mean standard
  // time.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(millisecond);
}

} // namespace kr::test
