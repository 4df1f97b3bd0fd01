/*
 * Defines the geometry and end colours of the background gradients and paints them as 64 bands of
 * flat colour. The direction picks one of two painters: line gradients become clipped strips side
 * by side, while circles and rectangles become shrinking shapes painted over one another. Both
 * take their band colours from mix, and the line and end-colour functions work without a painter,
 * so a smooth brush can be built from the same values.
 */
#include "platform/plot/PlotGradient.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace kr {

namespace {

// Bands enough that neighbours differ by a step the eye hardly sees.
constexpr int kBands = 64;

using D = PlotGradientDirection;

// Blends each channel on its own, from a at t 0 to b at t 1, and rounds: 0 to 255 at t 0.5 gives
// 128. Alpha is not carried over, so the result is opaque.
QColor mix(const QColor& a, const QColor& b, double t) {
  const auto channel = [t](int from, int to) { return static_cast<int>(std::lround(from + (to - from) * t)); };
  return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

QPointF inArea(const QRectF& area, QPointF unit) {
  return {area.left() + unit.x() * area.width(), area.top() + unit.y() * area.height()};
}

// Cuts the area into strips at right angles to the gradient's line, measured in the area's own
// units and not in the unit square.
void paintLineBands(QPainter& painter, const QRectF& area, D direction, const QColor& start, const QColor& stop) {
  const GradientLine line = LinearGradientLine(direction);
  const QPointF from = inArea(area, line.from);
  const QPointF along = inArea(area, line.to) - from;
  const double length = std::hypot(along.x(), along.y());
  // An area without extent along the line, such as zero width for LeftRight, has no direction to
  // divide out, so nothing is painted.
  if (length <= 0.0)
    return;
  const QPointF unit = along / length;
  const QPointF across(-unit.y(), unit.x());
  // No two points of the area are further apart than its diagonal, so strips reaching this far to
  // both sides cover it at any angle.
  const double reach = std::hypot(area.width(), area.height());
  const QPolygonF whole(area);
  for (int band = 0; band < kBands; ++band) {
    // The first and last bands run on past the line's ends, as the gradient
    // pads with its end colours.
    const double near = band == 0 ? -reach : length * band / kBands;
    // With a length of 640, band 1 runs from 10 to 20. One band's far is computed just as the next
    // one's near, so neighbours meet exactly.
    const double far = band == kBands - 1 ? length + reach : length * (band + 1) / kBands;
    const QPolygonF strip{{from + unit * near - across * reach, from + unit * far - across * reach,
                           from + unit * far + across * reach, from + unit * near + across * reach}};
    const QPolygonF clipped = strip.intersected(whole);
    if (clipped.isEmpty())
      continue;
    // The colour is taken at the band's middle, so t runs from about 0.008 to 0.992.
    painter.setBrush(mix(start, stop, (band + 0.5) / kBands));
    painter.drawPolygon(clipped);
  }
}

// Edge band first, each next one inside it, the centre last.
void paintInwardBands(QPainter& painter, const QRectF& area, D direction, const QColor& start, const QColor& stop) {
  const QColor edge = GradientEdgeColor(direction, start, stop);
  const QColor centre = GradientCentreColor(direction, start, stop);
  const bool circle = IsCircleGradient(direction);
  painter.setBrush(edge);
  painter.drawRect(area);
  painter.save();
  // The outer ellipses are larger than the area: 100 units of width give one about 141 wide.
  // Intersecting keeps a clip the caller has set.
  painter.setClipRect(area, Qt::IntersectClip);
  // A circle reaches the corners at its edge colour (radius half the
  // diagonal of the unit square); a rectangle's edge is the area's.
  const double scale = circle ? std::sqrt(0.5) * 2.0 : 1.0;
  for (int band = 0; band < kBands; ++band) {
    // The share falls from 1 to 1/64 and never reaches 0, so the last shape still covers the
    // centre.
    const double share = 1.0 - static_cast<double>(band) / kBands;
    const QSizeF size(area.width() * scale * share, area.height() * scale * share);
    const QRectF ring(area.center() - QPointF(size.width() / 2.0, size.height() / 2.0), size);
    painter.setBrush(mix(edge, centre, (band + 0.5) / kBands));
    if (circle)
      painter.drawEllipse(ring);
    else
      painter.drawRect(ring);
  }
  painter.restore();
}

} // namespace

bool IsCircleGradient(D direction) { return direction == D::CircleIn || direction == D::CircleOut; }
bool IsRectangleGradient(D direction) { return direction == D::RectangleIn || direction == D::RectangleOut; }

GradientLine LinearGradientLine(D direction) {
  struct Line {
    D direction;
    GradientLine line;
  };
  // Y grows downwards in the unit square, so 1 is the bottom edge.
  static constexpr std::array<Line, 8> lines{{
      {D::BottomLeftToTopRight, {{0, 1}, {1, 0}}},
      {D::BottomRightToTopLeft, {{1, 1}, {0, 0}}},
      {D::BottomTop, {{0, 1}, {0, 0}}},
      {D::LeftRight, {{0, 0}, {1, 0}}},
      {D::RightLeft, {{1, 0}, {0, 0}}},
      {D::TopBottom, {{0, 0}, {0, 1}}},
      {D::TopLeftToBottomRight, {{0, 0}, {1, 1}}},
      {D::TopRightToBottomLeft, {{1, 0}, {0, 1}}},
  }};
  for (const Line& each : lines)
    if (each.direction == direction)
      return each.line;
  // Circle and rectangle directions have no entry and get the bottom-to-top line.
  return {{0, 1}, {0, 0}};
}

// Inward gradients have the start colour at the edge, outward ones at the
// centre.
QColor GradientCentreColor(D direction, const QColor& start, const QColor& stop) {
  return direction == D::CircleIn || direction == D::RectangleIn ? stop : start;
}

QColor GradientEdgeColor(D direction, const QColor& start, const QColor& stop) {
  return direction == D::CircleIn || direction == D::RectangleIn ? start : stop;
}

void PaintGradientBands(QPainter& painter, const QRectF& area, D direction, const QColor& start, const QColor& stop) {
  painter.save();
  // An outline would draw a line around every band.
  painter.setPen(Qt::NoPen);
  if (IsCircleGradient(direction) || IsRectangleGradient(direction))
    paintInwardBands(painter, area, direction, start, stop);
  else
    paintLineBands(painter, area, direction, start, stop);
  painter.restore();
}

} // namespace kr
