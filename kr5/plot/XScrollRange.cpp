#include "kr5/plot/XScrollRange.h"

#include <algorithm>

namespace {

int hundredths(double value) { return static_cast<int>(value / 100.0); }

} // namespace

XScrollRange XScrollRange::For(bool hasData, double xMin, double xMax, double xSpan, const XScrollRange& previous) {
  XScrollRange range = previous;
  if (!hasData) {
    range.PageSize = range.Maximum - range.Minimum;
    return range;
  }
  range.PageSize = hundredths(xSpan);
  range.PageStep = std::max(1, hundredths(xSpan * 0.25));
  range.Minimum = hundredths(xMin);
  range.Maximum = hundredths(std::max(xMin + xSpan, xMax));
  return range;
}

int XScrollRange::PositionFor(double xMin) { return hundredths(xMin); }

double XScrollRange::XMinAt(int position, double xMin, double xMax, double xSpan) const {
  // Measured from the bar's own minimum and mapped from the data's start, so
  // that data which does not begin at 0 (INL and DNL codes, a channel
  // loaded with an offset) scrolls over its own extent.
  const int range = Maximum - (Minimum + PageSize);
  const double fraction = std::clamp(static_cast<double>(position - Minimum) / std::max(range, 1), 0.0, 1.0);
  return xMin + std::max(0.0, xMax - xMin - xSpan) * fraction;
}
