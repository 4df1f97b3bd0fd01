#pragma once

#include <Qt>

// The busy cursor: a scoped object whose outermost instance shows its cursor
// and lets the event loop run once so the cursor is drawn before the long
// work starts; when that instance ends the default cursor returns. Instances
// made meanwhile (nested actions) change nothing. User-interface thread only.
class TSetCursor {
public:
  explicit TSetCursor(Qt::CursorShape cursor = Qt::WaitCursor);
  ~TSetCursor();
  TSetCursor(const TSetCursor&) = delete;
  TSetCursor& operator=(const TSetCursor&) = delete;

  // Show the default or this instance's cursor without changing the nesting,
  // for a window that holds a busy cursor while it waits for the user.
  void RestoreDefault();
  void ApplyCursor();

  const Qt::CursorShape OldCursor = Qt::ArrowCursor; // the default cursor
  const Qt::CursorShape NewCursor;
};
