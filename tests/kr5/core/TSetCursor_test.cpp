/*
 * Checks the scoped wait cursor: instances nest, and the outermost one sets the cursor when it is
 * built and restores it when it ends. The recording services list cursor changes and event-loop
 * passes as text, and the manual clock shows how long the code waited, so the tests need no real
 * screen or delay.
 */
#include "kr5/core/TSetCursor.h"

#include "tests/support/ManualClock.h"
#include "tests/support/RecordingUiServices.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The cursor changes and event-loop passes since the last call.
std::vector<std::string> take(kr::test::RecordingUiServices& ui) { return std::exchange(ui.screen, {}); }

const std::string Wait = "set " + std::to_string(Qt::WaitCursor);
const std::string Busy = "set " + std::to_string(Qt::BusyCursor);

class TSetCursorTest : public ::testing::Test {
protected:
  std::chrono::milliseconds elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.ticks() - kr::Clock::Ticks{});
  }
  kr::test::ManualClock clock;
  kr::test::RecordingUiServices ui;
};

TEST_F(TSetCursorTest, OnlyTheOutermostInstanceChangesTheCursor) {
  {
    TSetCursor outer;
    EXPECT_EQ(take(ui), (std::vector<std::string>{Wait, "events"}));
    // Setting the cursor takes 20 ms on the manual clock and restoring it another 10, which makes
    // the 30 below.
    EXPECT_EQ(elapsed().count(), 20);
    {
      TSetCursor inner(Qt::BusyCursor);
      TSetCursor innermost;
    }
    EXPECT_TRUE(take(ui).empty());
  }
  EXPECT_EQ(take(ui), (std::vector<std::string>{"restore", "events"}));
  EXPECT_EQ(elapsed().count(), 30);

  TSetCursor again;
  EXPECT_EQ(take(ui), (std::vector<std::string>{Wait, "events"}));
}

TEST_F(TSetCursorTest, RestoreDefaultAndApplyCursorKeepTheNesting) {
  TSetCursor outer;
  TSetCursor inner(Qt::BusyCursor);
  take(ui);
  // The cursor on show is restored before the new one is set, so a single override is left to undo
  // at the end.
  inner.ApplyCursor();
  EXPECT_EQ(take(ui), (std::vector<std::string>{"restore", Busy, "events"}));
  outer.RestoreDefault();
  EXPECT_EQ(take(ui), (std::vector<std::string>{"restore", "events"}));
  outer.RestoreDefault(); // the default shows already: nothing to undo
  EXPECT_EQ(take(ui), (std::vector<std::string>{"events"}));
  outer.ApplyCursor();
  EXPECT_EQ(take(ui), (std::vector<std::string>{Wait, "events"}));
}

// The last instance to end leaves the default cursor, whatever an inner one
// showed in between.
TEST_F(TSetCursorTest, EndsWithTheDefaultCursor) {
  {
    TSetCursor outer;
    TSetCursor inner(Qt::BusyCursor);
    inner.ApplyCursor();
  }
  EXPECT_EQ(take(ui), (std::vector<std::string>{Wait, "events", "restore", Busy, "events", "restore", "events"}));
}

} // namespace
