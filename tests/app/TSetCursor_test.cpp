/*
 * Checks that nested TSetCursor objects act as one: the outermost sets and restores the cursor,
 * while inner ones stay silent unless told to apply theirs. The recorder stands in as the
 * UiServices, and tests compare its calls and the manual clock's reading. Both are fixture
 * members, so they outlive the cursors of a test body and still catch the calls made as those end.
 */
#include "app/TSetCursor.h"

#include "app/UiServices.h"
#include "tests/support/ManualClock.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Records every cursor change and event-loop pass, with the time it happened.
class CursorRecorder final : public UiServices {
public:
  CursorRecorder() { UiServices::Install(this); }
  ~CursorRecorder() override { UiServices::Install(nullptr); }
  int MessageBox(const QString&, const QString&, MessageKind, int) override { return mbOK; }
  bool OpenDocument(const QString&) override { return false; }
  bool OpenUrl(const QUrl&) override { return false; }
  bool StartProgram(const QString&, const QStringList&, const QString&, qint64*) override { return false; }
  void SetOverrideCursor(Qt::CursorShape shape) override { calls.push_back("set " + std::to_string(shape)); }
  void RestoreOverrideCursor() override { calls.push_back("restore"); }
  void ProcessEvents() override { calls.push_back("events"); }

  // Empties the record while handing it over, so each check sees just the calls since the last
  // take.
  std::vector<std::string> take() { return std::exchange(calls, {}); }
  std::vector<std::string> calls;
};

const std::string Wait = "set " + std::to_string(Qt::WaitCursor);
const std::string Busy = "set " + std::to_string(Qt::BusyCursor);

class TSetCursorTest : public ::testing::Test {
protected:
  std::chrono::milliseconds elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.ticks() - kr::Clock::Ticks{});
  }
  kr::test::ManualClock clock;
  CursorRecorder ui;
};

TEST_F(TSetCursorTest, OnlyTheOutermostInstanceChangesTheCursor) {
  {
    TSetCursor outer;
    EXPECT_EQ(ui.take(), (std::vector<std::string>{Wait, "events"}));
    EXPECT_EQ(elapsed().count(), 20);
    {
      TSetCursor inner(Qt::BusyCursor);
      TSetCursor innermost;
    }
    EXPECT_TRUE(ui.take().empty());
  }
  EXPECT_EQ(ui.take(), (std::vector<std::string>{"restore", "events"}));
  // Showing the cursor took 20 ms and undoing it 10 more; the inner pair added nothing.
  EXPECT_EQ(elapsed().count(), 30);

  // The nesting is back at zero, so this instance counts as outermost again.
  TSetCursor again;
  EXPECT_EQ(ui.take(), (std::vector<std::string>{Wait, "events"}));
}

TEST_F(TSetCursorTest, RestoreDefaultAndApplyCursorKeepTheNesting) {
  TSetCursor outer;
  TSetCursor inner(Qt::BusyCursor);
  ui.take();
  inner.ApplyCursor();
  // The shown cursor is undone before the new one is set, so overrides don't pile up and a single
  // restore brings back the default.
  EXPECT_EQ(ui.take(), (std::vector<std::string>{"restore", Busy, "events"}));
  outer.RestoreDefault();
  EXPECT_EQ(ui.take(), (std::vector<std::string>{"restore", "events"}));
  outer.RestoreDefault(); // the default shows already: nothing to undo
  EXPECT_EQ(ui.take(), (std::vector<std::string>{"events"}));
  outer.ApplyCursor();
  // No restore comes first, as the default was showing, and the shape is outer's own, not the Busy
  // that inner applied.
  EXPECT_EQ(ui.take(), (std::vector<std::string>{Wait, "events"}));
}

// The last instance to end leaves the default cursor, whatever an inner one
// showed in between.
TEST_F(TSetCursorTest, EndsWithTheDefaultCursor) {
  {
    TSetCursor outer;
    TSetCursor inner(Qt::BusyCursor);
    inner.ApplyCursor();
  }
  // The first pair is outer's start, the next three calls are ApplyCursor, the last pair is
  // outer's end; inner's start and end add none.
  EXPECT_EQ(ui.take(), (std::vector<std::string>{Wait, "events", "restore", Busy, "events", "restore", "events"}));
}

} // namespace
