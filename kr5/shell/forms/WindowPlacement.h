#pragma once

#include <QList>
#include <QRect>

// Where a window stored at stored opens: there when any part of it lies on
// one of the screens; else on the primary screen, 40 pixels in from its top
// left corner and no larger than that screen, so that a placement saved on a
// screen that is gone never opens out of reach.
QRect PlaceOnScreens(const QRect& stored, const QList<QRect>& screens, const QRect& primary);
