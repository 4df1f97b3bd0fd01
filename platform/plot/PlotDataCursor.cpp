/*
 * Keeps one straight-line item in step with the cursor's stored state. The constructor fixes which
 * coordinates the item's two points use, and each drawing setter stores its value and calls apply,
 * which pushes the whole state again and reports the change to the surface.
 */
#include "platform/plot/PlotDataCursor.h"

#include "platform/plot/PlotSurface.h"

#include <qcustomplot.h>

namespace kr {

PlotDataCursor::PlotDataCursor(PlotSurface& surface, QCPItemStraightLine* line) : surface_(surface), line_(line) {
  line_->setSelectable(false);
  line_->point1->setTypeX(QCPItemPosition::ptPlotCoords);
  line_->point1->setTypeY(QCPItemPosition::ptAxisRectRatio);
  line_->point2->setTypeX(QCPItemPosition::ptPlotCoords);
  line_->point2->setTypeY(QCPItemPosition::ptAxisRectRatio);
  surface_.PlaceOnLayer(line_, PlotHighestLayer);
  apply();
}

void PlotDataCursor::SetVisible(bool visible) {
  visible_ = visible;
  apply();
}

void PlotDataCursor::SetPosition(double x) {
  position_ = x;
  apply();
}

void PlotDataCursor::SetColor(const QColor& color) {
  color_ = color;
  apply();
}

void PlotDataCursor::apply() {
  // Ratios 0 and 1 are the top and bottom of the axis rect, so the line stays upright whatever the
  // Y range is.
  line_->point1->setCoords(position_, 0.0);
  line_->point2->setCoords(position_, 1.0);
  line_->setPen(QPen(color_, 0, Qt::DashLine));
  line_->setVisible(visible_);
  surface_.Changed();
}

} // namespace kr
