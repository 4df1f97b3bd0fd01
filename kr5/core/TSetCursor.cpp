#include "kr5/core/TSetCursor.h"

#include "kr5/core/UiServices.h"
#include "platform/sys/Clock.h"

#include <chrono>

namespace {

int nesting = 0;
bool overridden = false; // a cursor other than the default is shown

// Shows the cursor, waits a moment and lets pending events run, so the
// change is on the screen before the caller goes on.
void showCursor(Qt::CursorShape cursor, std::chrono::milliseconds pause) {
  UiServices& ui = UiServices::Current();
  if (overridden)
    ui.RestoreOverrideCursor();
  overridden = cursor != Qt::ArrowCursor;
  if (overridden)
    ui.SetOverrideCursor(cursor);
  kr::Clock::current().sleepFor(pause);
  ui.ProcessEvents();
}

} // namespace

TSetCursor::TSetCursor(Qt::CursorShape cursor) : NewCursor(cursor) {
  if (nesting++ == 0)
    showCursor(NewCursor, std::chrono::milliseconds(20));
}

TSetCursor::~TSetCursor() {
  if (--nesting == 0)
    showCursor(OldCursor, std::chrono::milliseconds(10));
}

void TSetCursor::RestoreDefault() { showCursor(OldCursor, std::chrono::milliseconds(20)); }

void TSetCursor::ApplyCursor() { showCursor(NewCursor, std::chrono::milliseconds(20)); }
