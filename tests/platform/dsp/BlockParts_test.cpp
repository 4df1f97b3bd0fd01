#include "platform/dsp/BlockParts.h"

#include <gtest/gtest.h>

#include <atomic>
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

} // namespace
