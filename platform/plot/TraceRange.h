#pragma once

#include "platform/dataflow/XValues.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

namespace kr {

// Where the points of a trace lie, found in one pass over its X and Y
// arrays: away from the user-interface thread for a long trace.
struct TraceRange {
  // x and y of equal length (the shorter one counts otherwise).
  static TraceRange Of(XSpan x, std::span<const double> y) {
    return Of(x, y, [](std::size_t, double, double) {});
  }
  // The same, handing each point to visit(index, x, y) on the way.
  template <typename Visit> static TraceRange Of(XSpan x, std::span<const double> y, Visit&& visit);
  // What Of finds for a trace of at least one point whose X values ascend
  // (or stay) from firstX to lastX and whose Y values lie in
  // lowestY … highestY, none of either null: found without reading the
  // arrays, when the pass that made them kept their range.
  static TraceRange OfAscending(double firstX, double lastX, double lowestY, double highestY) {
    TraceRange range;
    range.MinX = firstX;
    range.MaxX = lastX;
    range.MinY = lowestY;
    range.MaxY = highestY;
    return range;
  }

  // X ascending.
  bool Sorted = true;
  // Over the points where neither X nor Y is null; all null (NaN) when none.
  double MinX = std::numeric_limits<double>::quiet_NaN();
  double MaxX = std::numeric_limits<double>::quiet_NaN();
  double MinY = std::numeric_limits<double>::quiet_NaN();
  double MaxY = std::numeric_limits<double>::quiet_NaN();

private:
  // The pass, over X values as they are held (an array or an even run).
  template <typename Keys, typename Visit>
  static TraceRange OfKeys(const Keys& x, std::span<const double> y, Visit& visit);
};

template <typename Visit> TraceRange TraceRange::Of(XSpan x, std::span<const double> y, Visit&& visit) {
  return x.Visit([&](const auto& keys) { return OfKeys(keys, y, visit); });
}

template <typename Keys, typename Visit>
TraceRange TraceRange::OfKeys(const Keys& x, std::span<const double> y, Visit& visit) {
  const std::size_t n = std::min(x.size(), y.size());
  constexpr double inf = std::numeric_limits<double>::infinity();
  double minX = inf, maxX = -inf, minY = inf, maxY = -inf;
  double previous = -inf;
  bool sorted = true;
  for (std::size_t i = 0; i < n; ++i) {
    const double px = x[i];
    const double py = y[i];
    visit(i, px, py);
    sorted = sorted && !(px < previous);
    previous = px;
    if (!std::isnan(px) && !std::isnan(py)) {
      minX = std::min(minX, px);
      maxX = std::max(maxX, px);
      minY = std::min(minY, py);
      maxY = std::max(maxY, py);
    }
  }
  TraceRange range;
  range.Sorted = sorted;
  if (minX <= maxX) {
    range.MinX = minX;
    range.MaxX = maxX;
    range.MinY = minY;
    range.MaxY = maxY;
  }
  return range;
}

} // namespace kr
