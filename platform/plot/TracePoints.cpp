/*
 * Turns separate X and Y arrays into interleaved points, finding their order and range in the same
 * pass; From sizes the block first, because Fill writes through a bare pointer.
 */
#include "platform/plot/TracePoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kr {

TracePoints TracePoints::From(std::span<const double> x, std::span<const double> y) {
  TracePoints made;
  made.Points.resize(static_cast<qsizetype>(std::min(x.size(), y.size())));
  Fill(x, y, made.Points.data(), made);
  return made;
}

void TracePoints::Fill(std::span<const double> x, std::span<const double> y, QCPGraphData* out,
                       TracePoints& described) {
  const std::size_t n = std::min(x.size(), y.size());
  constexpr double inf = std::numeric_limits<double>::infinity();
  double minX = inf, maxX = -inf, minY = inf, maxY = -inf;
  double previous = -inf;
  bool sorted = true;
  for (std::size_t i = 0; i < n; ++i) {
    const double px = x[i];
    const double py = y[i];
    out[i].key = px;
    out[i].value = py;
    // Equal neighbours count as ascending: 1, 2, 2 is sorted, 1, 3, 2 is not.
    sorted = sorted && !(px < previous);
    previous = px;
    if (!std::isnan(px) && !std::isnan(py)) {
      minX = std::min(minX, px);
      maxX = std::max(maxX, px);
      minY = std::min(minY, py);
      maxY = std::max(maxY, py);
    }
  }
  described.Sorted = sorted;
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  // Without a countable point the limits are still infinity and minus infinity, so this is false.
  // Points (1, 5), (2, NaN), (3, 4) give X 1 to 3 and Y 4 to 5.
  const bool any = minX <= maxX;
  described.MinX = any ? minX : NaN;
  described.MaxX = any ? maxX : NaN;
  described.MinY = any ? minY : NaN;
  described.MaxY = any ? maxY : NaN;
}

} // namespace kr
