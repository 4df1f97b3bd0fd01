#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kr {

// An auto-reset event: set() lets exactly one wait through, the one running
// now or the next one; that wait resets it.
class Event {
public:
  void set();
  void reset();
  void wait();
  // True when the event was set within the time-out (on kr::Clock).
  bool waitFor(std::chrono::milliseconds timeout);

private:
  std::mutex mutex_;
  std::condition_variable condition_;
  bool signalled_ = false;
};

} // namespace kr
