/*
 * Draws a limit with one of two plot items, a straight line or a rectangle, and finds which of its
 * lines a pixel lies on. The fields hold the full state and the item only mirrors it, so rebuild
 * can swap the item on a style change and apply everything again. The other drawing setters return
 * early on an equal value; otherwise they store it, update the item and report to the surface.
 */
#include "platform/plot/PlotLimit.h"

#include "platform/plot/PlotPen.h"
#include "platform/plot/PlotSurface.h"

#include <qcustomplot.h>

#include <cmath>

namespace kr {

namespace {

// The band's top and bottom edges lie outside the data view, so only its two
// lines show where the view clips it.
constexpr double BandOverhang = 0.05;

// The types are set before the coordinates, because setCoords reads its numbers in the types in
// force at that moment.
void setLinePoints(QCPItemStraightLine* line, bool vertical, double position) {
  if (vertical) {
    line->point1->setTypeX(QCPItemPosition::ptPlotCoords);
    line->point1->setTypeY(QCPItemPosition::ptAxisRectRatio);
    line->point2->setTypeX(QCPItemPosition::ptPlotCoords);
    line->point2->setTypeY(QCPItemPosition::ptAxisRectRatio);
    line->point1->setCoords(position, 0.0);
    line->point2->setCoords(position, 1.0);
  } else {
    line->point1->setTypeX(QCPItemPosition::ptAxisRectRatio);
    line->point1->setTypeY(QCPItemPosition::ptPlotCoords);
    line->point2->setTypeX(QCPItemPosition::ptAxisRectRatio);
    line->point2->setTypeY(QCPItemPosition::ptPlotCoords);
    line->point1->setCoords(0.0, position);
    line->point2->setCoords(1.0, position);
  }
}

} // namespace

PlotLimit::PlotLimit(PlotSurface& surface, PlotHandle handle) : surface_(surface), handle_(handle) { rebuild(); }

// The canvas owns the items and removeItem deletes them, so the canvas must outlive the limit.
PlotLimit::~PlotLimit() {
  QCustomPlot& plot = surface_.Plot();
  if (line_)
    plot.removeItem(line_);
  if (band_)
    plot.removeItem(band_);
}

void PlotLimit::rebuild() {
  QCustomPlot& plot = surface_.Plot();
  const bool band = style_ == PlotLimitStyle::BandX;
  // Once the old item is gone and the new one made, exactly one of line_ and band_ is set, which
  // the other methods rely on. A change between LineX and LineY keeps the line item and only sets
  // its points anew.
  if (band && line_) {
    plot.removeItem(line_);
    line_ = nullptr;
  }
  if (!band && band_) {
    plot.removeItem(band_);
    band_ = nullptr;
  }
  if (band && !band_) {
    band_ = new QCPItemRect(&plot);
    band_->topLeft->setTypeX(QCPItemPosition::ptPlotCoords);
    band_->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
    band_->bottomRight->setTypeX(QCPItemPosition::ptPlotCoords);
    band_->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    band_->setSelectable(false);
  }
  if (!band && !line_) {
    line_ = new QCPItemStraightLine(&plot);
    line_->setSelectable(false);
  }
  // A new item starts with the plot component's defaults, so the whole stored state is applied
  // here.
  applyPosition();
  applyLook();
  item()->setVisible(visible_);
  surface_.PlaceOnLayer(item(), layer_);
  surface_.Changed();
}

// Marks are set on every block, mostly to what they already show: only a
// property that changes touches the drawn item, and only that property.
void PlotLimit::applyPosition() {
  if (band_) {
    // In a view 400 pixels high, the edges lie 20 pixels above and below it.
    band_->topLeft->setCoords(line1_, -BandOverhang);
    band_->bottomRight->setCoords(line2_, 1.0 + BandOverhang);
  } else {
    setLinePoints(line_, style_ == PlotLimitStyle::LineX, line1_);
  }
}

void PlotLimit::applyLook() {
  // Width 0 is Qt's cosmetic pen, which stays one pixel wide when the painter is scaled; thicker
  // lines scale along.
  const QPen pen(color_, lineWidth_ <= 1 ? 0 : lineWidth_, ToPenStyle(lineStyle_));
  if (band_) {
    band_->setPen(pen);
    band_->setBrush(QBrush(color_, fillStyle_));
  } else {
    line_->setPen(pen);
  }
}

void PlotLimit::SetStyle(PlotLimitStyle style) {
  if (style == style_)
    return;
  // Stored first, since rebuild chooses the item by style_.
  style_ = style;
  rebuild();
}

void PlotLimit::SetLine1Position(double position) {
  if (position == line1_)
    return;
  line1_ = position;
  applyPosition();
  surface_.Changed();
}

// A line style keeps this position without drawing it; it shows once the style becomes BandX.
void PlotLimit::SetLine2Position(double position) {
  if (position == line2_)
    return;
  line2_ = position;
  applyPosition();
  surface_.Changed();
}

void PlotLimit::SetColor(const QColor& color) {
  if (color == color_)
    return;
  color_ = color;
  applyLook();
  surface_.Changed();
}

void PlotLimit::SetLineWidth(int width) {
  if (width == lineWidth_)
    return;
  lineWidth_ = width;
  applyLook();
  surface_.Changed();
}

void PlotLimit::SetLineStyle(PlotLineStyle style) {
  if (style == lineStyle_)
    return;
  lineStyle_ = style;
  applyLook();
  surface_.Changed();
}

void PlotLimit::SetFillStyle(Qt::BrushStyle style) {
  if (style == fillStyle_)
    return;
  fillStyle_ = style;
  applyLook();
  surface_.Changed();
}

void PlotLimit::SetVisible(bool visible) {
  if (visible == visible_)
    return;
  visible_ = visible;
  item()->setVisible(visible);
  surface_.Changed();
}

void PlotLimit::SetLayer(int layer) {
  if (layer == layer_)
    return;
  layer_ = layer;
  surface_.PlaceOnLayer(item(), layer);
  surface_.Changed();
}

// Valid once rebuild has run, which the constructor sees to.
QCPLayerable* PlotLimit::item() const {
  if (band_)
    return band_;
  return line_;
}

int PlotLimit::HitLine(double x, double y, double tolerance) const {
  if (!visible_)
    return 0;
  const QRect view = surface_.DataViewRect();
  // The view is widened by the tolerance, so a line on its very edge can also be caught from just
  // outside.
  if (!QRectF(view).adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(QPointF(x, y)))
    return 0;
  if (style_ == PlotLimitStyle::LineY)
    return std::fabs(surface_.YAxis().PositionToPixels(line1_) - y) <= tolerance ? 1 : 0;
  const double d1 = std::fabs(surface_.XAxis().PositionToPixels(line1_) - x);
  if (style_ == PlotLimitStyle::LineX)
    return d1 <= tolerance ? 1 : 0;
  const double d2 = std::fabs(surface_.XAxis().PositionToPixels(line2_) - x);
  // The inside of a band is no hit, only its two lines are.
  if (d1 > tolerance && d2 > tolerance)
    return 0;
  return d1 <= d2 ? 1 : 2;
}

} // namespace kr
