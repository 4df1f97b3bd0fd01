#include "platform/dsp/BlockParts.h"
#include "platform/dsp/FftPlans.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Passes of several callers at once share the helpers: each pass still runs
// every one of its parts exactly once, and its caller returns only when they
// have all ended, whoever ran them.
TEST(BlockParts, PassesOfSeveralCallersAtOnceRunEachPartOnce) {
  constexpr int kCallers = 3;
  constexpr int kPasses = 200;
  for (const int parts : {2, 5, 16, 64}) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int c = 0; c < kCallers; ++c)
      callers.emplace_back([&] {
        for (int pass = 0; pass < kPasses; ++pass) {
          std::vector<int> runs(static_cast<std::size_t>(parts), 0);
          kr::runInParts(parts, [&](int p) { ++runs[static_cast<std::size_t>(p)]; });
          for (const int r : runs)
            if (r != 1)
              ++wrong;
        }
      });
    for (std::thread& t : callers)
      t.join();
    EXPECT_EQ(wrong.load(), 0);
  }
}

// The helpers that take a pass's parts are background threads, and the
// caller runs its own part as it was. Each of two parts waits until both
// have begun, so that the caller and a helper take one each.
TEST(BlockParts, HelpersRunAsBackgroundThreads) {
  if (kr::FftPlans::threadsFor(kr::FftPlans::kThreadedFrom) < 2)
    GTEST_SKIP() << "one processor: the caller takes every part";
  std::atomic<int> begun{0};
  int policies[2] = {-1, -1};
  std::thread::id threads[2];
  kr::runInParts(2, [&](int p) {
    ++begun;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (begun.load() < 2 && std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
    policies[p] = sched_getscheduler(0);
    threads[p] = std::this_thread::get_id();
  });
  ASSERT_EQ(begun.load(), 2);
  ASSERT_NE(threads[0], threads[1]);
  for (int p = 0; p < 2; ++p)
    EXPECT_EQ(policies[p], threads[p] == std::this_thread::get_id() ? sched_getscheduler(0) : SCHED_BATCH) << p;
}

} // namespace
