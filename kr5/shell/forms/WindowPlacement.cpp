#include "kr5/shell/forms/WindowPlacement.h"

QRect PlaceOnScreens(const QRect& stored, const QList<QRect>& screens, const QRect& primary) {
  for (const QRect& screen : screens)
    if (screen.intersects(stored))
      return stored;
  const QSize size = stored.size().boundedTo(primary.size() - QSize(40, 40));
  return QRect(primary.topLeft() + QPoint(40, 40), size);
}
