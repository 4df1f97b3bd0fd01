/*
 * Computes window rectangles by plain arithmetic on the rectangles passed in; it keeps no state
 * and touches no window.
 */
#include "kr5/shell/forms/WindowPlacement.h"

#include <algorithm>

QRect PlaceOnScreens(const QRect& stored, const QList<QRect>& screens, const QRect& primary) {
  for (const QRect& screen : screens)
    if (screen.intersects(stored))
      return stored;
  // On a 1920 x 1080 primary screen a stored size of 2500 x 900 becomes 1880 x 900.
  const QSize size = stored.size().boundedTo(primary.size() - QSize(40, 40));
  return QRect(primary.topLeft() + QPoint(40, 40), size);
}

QRect KeepInside(const QRect& wanted, const QRect& area) {
  QRect placed = wanted;
  placed.moveRight(std::min(placed.right(), area.right()));
  placed.moveBottom(std::min(placed.bottom(), area.bottom()));
  // Left and top are corrected last, so they win when the window is larger than the area.
  placed.moveLeft(std::max(placed.left(), area.left()));
  placed.moveTop(std::max(placed.top(), area.top()));
  return placed;
}

QRect WidenInside(const QRect& frame, int width, const QRect& area) {
  QRect wider = frame;
  wider.setWidth(std::max(frame.width(), std::min(width, area.width())));
  return KeepInside(wider, area);
}
