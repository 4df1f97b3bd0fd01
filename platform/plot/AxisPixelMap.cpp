#include "platform/plot/AxisPixelMap.h"

#include <qcustomplot.h>

namespace kr {

std::optional<AxisPixelMap> AxisPixelMap::Of(const QCPAxis& axis) {
  const QCPAxisRect* rect = axis.axisRect();
  if (rect == nullptr || axis.scaleType() != QCPAxis::stLinear)
    return std::nullopt;
  AxisPixelMap map;
  map.vertical_ = axis.orientation() == Qt::Vertical;
  map.reversed_ = axis.rangeReversed();
  map.lower_ = axis.range().lower;
  map.upper_ = axis.range().upper;
  map.start_ = map.vertical_ ? rect->bottom() : rect->left();
  map.extent_ = map.vertical_ ? rect->height() : rect->width();
  // The axis' own conversion is the one that counts: a map that would place
  // a point elsewhere is not used.
  for (const double value : {map.lower_, map.upper_, 0.5 * (map.lower_ + map.upper_)})
    if (map.ToPixel(value) != axis.coordToPixel(value))
      return std::nullopt;
  return map;
}

double AxisPixelMap::ToPixel(double value) const {
  const double size = upper_ - lower_;
  const double offset = reversed_ ? upper_ - value : value - lower_;
  if (vertical_)
    return start_ - offset / size * extent_;
  return offset / size * extent_ + start_;
}

} // namespace kr
