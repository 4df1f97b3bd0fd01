/*
 * Turns an axis's mapping into a sorted list of column ends in key units, which End then searches
 * without touching the axis.
 */
#include "platform/plot/ColumnEdges.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kr {

ColumnEdges ColumnEdges::Of(const QCPAxis& axis, double firstKey, double lastKey) {
  ColumnEdges columns;
  const QCPRange range = axis.range();
  double from = std::floor(axis.coordToPixel(firstKey));
  double to = std::floor(axis.coordToPixel(lastKey));
  if (from > to)
    std::swap(from, to);
  double low = std::floor(axis.coordToPixel(range.lower));
  double high = std::floor(axis.coordToPixel(range.upper));
  if (low > high)
    std::swap(low, high);
  from = std::max(from, low - 1.0);
  to = std::min(to, high + 1.0);
  // A column's end in the direction of rising X, whether the axis runs
  // forwards or backwards.
  for (double column = from; column <= to; column += 1.0)
    columns.edges_.push_back(std::max(axis.pixelToCoord(column), axis.pixelToCoord(column + 1.0)));
  // A reversed axis yields the ends in falling order, and the binary search in End needs them
  // rising.
  std::sort(columns.edges_.begin(), columns.edges_.end());
  return columns;
}

double ColumnEdges::End(double key) const {
  // A key equal to an edge belongs to the next column: with edges 1, 2 and 3, key 2 gives 3.
  const auto edge = std::upper_bound(edges_.begin(), edges_.end(), key);
  return edge == edges_.end() ? std::numeric_limits<double>::infinity() : *edge;
}

} // namespace kr
