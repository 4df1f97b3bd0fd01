#include "platform/sys/BackgroundThread.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace {

struct Scheduling {
  int policy = -1;
  int nice = 0;
  bool operator==(const Scheduling&) const = default;
};

Scheduling ofThisThread() { return {sched_getscheduler(0), getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))}; }

// A thread lowered runs as batch work a few steps below the thread that
// started it, however often it asks, and the threads it starts later run as
// it does (the transform library's own threads are started so); the thread
// that started it stays as it was.
TEST(BackgroundThread, LowersTheCallingThreadOnceAndTheThreadsItStartsLater) {
  const Scheduling caller = ofThisThread();
  Scheduling lowered, again, started;
  std::thread([&] {
    kr::runAsBackgroundThread();
    lowered = ofThisThread();
    kr::runAsBackgroundThread();
    again = ofThisThread();
    std::thread([&] { started = ofThisThread(); }).join();
  }).join();
  EXPECT_EQ(lowered.policy, SCHED_BATCH);
  EXPECT_EQ(lowered.nice, std::min(caller.nice + 5, 19));
  EXPECT_EQ(again, lowered);
  EXPECT_EQ(started, lowered);
  EXPECT_EQ(ofThisThread(), caller);
}

} // namespace
