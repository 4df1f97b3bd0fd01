#include "platform/plot/ColumnReducedGraph.h"

#include "platform/plot/ColumnReduction.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace kr {

void ColumnReducedGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                              const QCPGraphDataContainer::const_iterator& begin,
                                              const QCPGraphDataContainer::const_iterator& end) const {
  if (lineData == nullptr)
    return;
  lineData->clear();
  const QCPAxis* keyAxis = mKeyAxis.data();
  if (keyAxis == nullptr || begin == end)
    return;
  const auto count = end - begin;
  const double pixelSpan = std::abs(keyAxis->coordToPixel((end - 1)->key) - keyAxis->coordToPixel(begin->key));
  // Up to a few points a column, the line is drawn as it is.
  if (!mAdaptiveSampling || static_cast<double>(count) < 2.0 * pixelSpan + 2.0) {
    lineData->resize(count);
    std::copy(begin, end, lineData->begin());
    return;
  }
  // The edge of a column in the direction of rising X, whether the axis
  // runs forwards or backwards.
  const auto columnEnd = [keyAxis](double key) {
    const double column = std::floor(keyAxis->coordToPixel(key));
    return std::max(keyAxis->pixelToCoord(column), keyAxis->pixelToCoord(column + 1.0));
  };
  ReduceToColumns(std::span<const QCPGraphData>(&*begin, static_cast<std::size_t>(count)), columnEnd, *lineData);
}

} // namespace kr
