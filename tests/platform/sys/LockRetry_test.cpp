/*
 * Checks a retry helper against a table of cases: its result, how often it called the lambda, and
 * how long it slept, measured on a manual clock.
 */
#include "platform/sys/LockRetry.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using kr::test::ManualClock;

struct Retry_Case {
  int succeeds_on; // 0: never
  int attempts;
  bool taken;
  int tries;
  int sleeps;
};

TEST(LockRetry, TriesAtMostTheGivenNumberOfTimesSleepingBetween) {
  const Retry_Case cases[] = {
      {1, 5, true, 1, 0},  {3, 5, true, 3, 2},  {5, 5, true, 5, 4},
      {0, 5, false, 5, 4}, {0, 1, false, 1, 0}, {0, 0, false, 0, 0},
  };
  for (const Retry_Case& c : cases) {
    ManualClock clock;
    int tries = 0;
    const auto start = clock.ticks();
    // tries is raised before the comparison, so 0 never matches. For {3, 5} calls 1 and 2 fail,
    // which costs two sleeps, 40ms.
    const bool taken = kr::retryLock([&] { return ++tries == c.succeeds_on; }, c.attempts, 20ms);
    SCOPED_TRACE(testing::Message() << "succeeds on " << c.succeeds_on << " of " << c.attempts);
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(tries, c.tries);
    EXPECT_EQ(clock.ticks() - start, c.sleeps * 20ms);
  }
}

} // namespace
