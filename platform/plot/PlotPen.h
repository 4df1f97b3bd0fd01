#pragma once

#include "platform/plot/PlotTypes.h"

#include <Qt>

namespace kr {

// The Qt pen style that draws a plot line style.
inline Qt::PenStyle ToPenStyle(PlotLineStyle style) {
  switch (style) {
  case PlotLineStyle::Solid:
    return Qt::SolidLine;
  case PlotLineStyle::Dash:
    return Qt::DashLine;
  case PlotLineStyle::Dot:
    return Qt::DotLine;
  case PlotLineStyle::DashDot:
    return Qt::DashDotLine;
  case PlotLineStyle::DashDotDot:
    return Qt::DashDotDotLine;
  case PlotLineStyle::None:
    break;
  }
  return Qt::NoPen;
}

} // namespace kr
