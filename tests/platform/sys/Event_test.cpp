#include "platform/sys/Event.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using kr::test::ManualClock;

TEST(Event, ASetLetsExactlyOneWaitThrough) {
  ManualClock clock;
  kr::Event event;
  event.set();
  event.set(); // a second set before the wait is not counted twice
  EXPECT_TRUE(event.waitFor(0ms));
  EXPECT_FALSE(event.waitFor(100ms));

  event.set();
  event.reset();
  EXPECT_FALSE(event.waitFor(100ms));
}

TEST(Event, BoundedWaitEndsWhenTheClockPassesTheTimeOut) {
  ManualClock clock;
  kr::Event event;
  const auto start = clock.ticks();
  EXPECT_FALSE(event.waitFor(std::chrono::hours(1))) << "an hour on the test clock, not in real time";
  EXPECT_GE(clock.ticks() - start, std::chrono::hours(1));
}

TEST(Event, SetFromAnotherThreadReleasesTheWaiter) {
  kr::Event ready;
  kr::Event event;
  std::thread setter([&] {
    ready.wait();
    event.set();
  });
  ready.set();
  event.wait();
  setter.join();
}

TEST(Event, AReleasedWaiterMayDestroyTheEventAtOnce) {
  // The way a caller waits for its command: the event lives on the waiter's
  // stack and ends the moment the wait returns, while the setter may still
  // be inside set().
  kr::Event start;
  std::atomic<kr::Event*> current{nullptr};
  std::atomic<bool> done{false};
  std::thread setter([&] {
    while (!done) {
      start.wait();
      if (kr::Event* event = current.exchange(nullptr))
        event->set();
    }
  });
  for (int round = 0; round < 2000; ++round) {
    kr::Event event;
    current = &event;
    start.set();
    event.wait();
  }
  done = true;
  start.set();
  setter.join();
}

} // namespace
