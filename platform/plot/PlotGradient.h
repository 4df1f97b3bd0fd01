#pragma once

#include "platform/plot/PlotTypes.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace kr {

// The plot background's gradients, in the unit square of the area they
// cover: a line gradient runs from one point to another, a circle gradient
// from the centre out to the corners, a rectangle gradient from the edges
// in to the centre.
struct GradientLine {
  QPointF from;
  QPointF to;
};

bool IsCircleGradient(PlotGradientDirection direction);
bool IsRectangleGradient(PlotGradientDirection direction);
// The line of a line gradient: start colour at from, stop colour at to.
GradientLine LinearGradientLine(PlotGradientDirection direction);
// The colours of a circle or rectangle gradient: at its centre and at its
// outer edge.
QColor GradientCentreColor(PlotGradientDirection direction, const QColor& start, const QColor& stop);
QColor GradientEdgeColor(PlotGradientDirection direction, const QColor& start, const QColor& stop);

// Paints the gradient over area as bands of plain colour, for painters that
// keep only plain fills (the metafile): lines are parted across the
// gradient's line, circles and rectangles step from the edge to the centre.
void PaintGradientBands(QPainter& painter, const QRectF& area, PlotGradientDirection direction, const QColor& start,
                        const QColor& stop);

} // namespace kr
