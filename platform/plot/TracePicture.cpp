#include "platform/plot/TracePicture.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

// The points in pixels, in the order they are joined, as the graph places
// them.
QVector<QPointF> toPixels(const QVector<QCPGraphData>& lines, const TracePictureSpec& spec) {
  QVector<QPointF> pixels(lines.size());
  const bool keyVertical = spec.key.Vertical();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QCPGraphData& point = lines[spec.reversed ? lines.size() - 1 - i : i];
    const double key = spec.key.ToPixel(point.key);
    const double value = spec.value.ToPixel(point.value);
    pixels[i] = keyVertical ? QPointF(value, key) : QPointF(key, value);
  }
  return pixels;
}

// A point the line breaks at, as the graph's drawing breaks it.
bool breaksLine(const QPointF& point) {
  return std::isnan(point.x()) || std::isnan(point.y()) || std::isinf(point.y());
}

} // namespace

TracePicture DrawTracePicture(const QVector<QCPGraphData>& lines, const TracePictureSpec& spec) {
  // Drawn on a picture the size of the buffer, the line is clipped and placed
  // exactly as on the buffer itself.
  QImage whole(spec.device, QImage::Format_ARGB32_Premultiplied);
  whole.fill(Qt::transparent);
  const QVector<QPointF> pixels = toPixels(lines, spec);
  double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
  {
    QCPPainter painter(&whole);
    painter.setClipRect(spec.clip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(spec.pen);
    // The same polylines, split at the same points, as the graph draws.
    qsizetype start = 0;
    for (qsizetype i = 0; i < pixels.size(); ++i) {
      const QPointF& point = pixels[i];
      if (breaksLine(point)) {
        painter.drawPolyline(pixels.constData() + start, static_cast<int>(i - start));
        start = i + 1;
      } else {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
      }
    }
    painter.drawPolyline(pixels.constData() + start, static_cast<int>(pixels.size() - start));
  }
  if (!(left <= right))
    return {}; // nothing drawn
  // The pen reaches past the points by up to its width, and a pixel more
  // for the rounding; a point at infinity reaches across the whole clip.
  const QRect area = spec.clip & whole.rect();
  const double reach = std::max(1.0, spec.pen.widthF()) + 2.0;
  const auto within = [](double from, double to, double value) { return std::clamp(value, from, to); };
  const QRectF around(QPointF(within(area.left(), area.right() + 1.0, left - reach),
                              within(area.top(), area.bottom() + 1.0, top - reach)),
                      QPointF(within(area.left(), area.right() + 1.0, right + reach),
                              within(area.top(), area.bottom() + 1.0, bottom + reach)));
  const QRect drawn = around.toAlignedRect() & area;
  // Only the part touched is kept, to lay over the buffer where it was cut.
  return {whole.copy(drawn), drawn};
}

} // namespace kr
