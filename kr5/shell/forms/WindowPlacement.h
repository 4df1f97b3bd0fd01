#pragma once

#include <QList>
#include <QRect>

// Where a window stored at stored opens: there when any part of it lies on
// one of the screens; else on the primary screen, 40 pixels in from its top
// left corner and no larger than that screen, so that a placement saved on a
// screen that is gone never opens out of reach.
QRect PlaceOnScreens(const QRect& stored, const QList<QRect>& screens, const QRect& primary);

// Where a window meant for wanted opens inside the available area of its
// screen: moved in as little as it takes; a window larger than the area
// keeps its top left corner (title and first rows) inside.
QRect KeepInside(const QRect& wanted, const QRect& area);

// A window at frame widened to width, no wider than the area, and kept
// inside it (moved left where it would stand out on the right).
QRect WidenInside(const QRect& frame, int width, const QRect& area);
