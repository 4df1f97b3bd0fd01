#include "platform/sys/WorkerQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Kept reachable, as the program keeps its helpers, so that the leak check
// at exit does not count it.
kr::WorkerQueue* outlivingWorker = nullptr;

[[noreturn]] void exitWithAWorkerWaitingOnTheClock() {
  outlivingWorker =
      new kr::WorkerQueue(std::chrono::milliseconds(1), [](std::vector<kr::WorkerQueue::Task>&) { return true; });
  outlivingWorker->start();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::exit(0);
}

// A worker kept for the life of the program times out its wait again and
// again while the program's statics are torn down and the process ends: the
// clock it waits on is still whole, and the process ends cleanly.
TEST(ClockDeathTest, AWorkerThatOutlivesMainFindsTheClockAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int run = 0; run < 10; ++run)
    EXPECT_EXIT(exitWithAWorkerWaitingOnTheClock(), ::testing::ExitedWithCode(0), "") << "run " << run;
}

} // namespace
