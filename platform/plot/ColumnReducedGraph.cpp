#include "platform/plot/ColumnReducedGraph.h"

#include "platform/plot/ColumnReduction.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kr {

void ColumnReducedGraph::Share(std::shared_ptr<const std::vector<double>> x,
                               std::shared_ptr<const std::vector<double>> y) {
  mDataContainer->clear();
  x_ = std::move(x);
  y_ = std::move(y);
}

void ColumnReducedGraph::Unshare() {
  x_.reset();
  y_.reset();
}

std::size_t ColumnReducedGraph::sharedCount() const { return x_ && y_ ? std::min(x_->size(), y_->size()) : 0; }

std::span<const double> ColumnReducedGraph::SharedX() const {
  return x_ ? std::span<const double>(*x_).first(sharedCount()) : std::span<const double>();
}

std::span<const double> ColumnReducedGraph::SharedY() const {
  return y_ ? std::span<const double>(*y_).first(sharedCount()) : std::span<const double>();
}

bool ColumnReducedGraph::drawnAsTheyAre(std::size_t count, double firstKey, double lastKey) const {
  const QCPAxis* keyAxis = mKeyAxis.data();
  const double pixelSpan = std::abs(keyAxis->coordToPixel(lastKey) - keyAxis->coordToPixel(firstKey));
  // Up to a few points a column, the line is drawn as it is.
  return !mAdaptiveSampling || static_cast<double>(count) < 2.0 * pixelSpan + 2.0;
}

std::function<double(double)> ColumnReducedGraph::columnEnd() const {
  // The edge of a column in the direction of rising X, whether the axis
  // runs forwards or backwards.
  return [keyAxis = mKeyAxis.data()](double key) {
    const double column = std::floor(keyAxis->coordToPixel(key));
    return std::max(keyAxis->pixelToCoord(column), keyAxis->pixelToCoord(column + 1.0));
  };
}

void ColumnReducedGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                              const QCPGraphDataContainer::const_iterator& begin,
                                              const QCPGraphDataContainer::const_iterator& end) const {
  if (lineData == nullptr)
    return;
  lineData->clear();
  if (mKeyAxis.isNull() || begin == end)
    return;
  const auto count = static_cast<std::size_t>(end - begin);
  if (drawnAsTheyAre(count, begin->key, (end - 1)->key)) {
    lineData->resize(static_cast<qsizetype>(count));
    std::copy(begin, end, lineData->begin());
    return;
  }
  ReduceToColumns(std::span<const QCPGraphData>(&*begin, count), columnEnd(), *lineData);
}

void ColumnReducedGraph::getSharedLineData(QVector<QCPGraphData>* lineData) const {
  lineData->clear();
  const QCPAxis* keyAxis = mKeyAxis.data();
  const std::span<const double> x = SharedX();
  const std::span<const double> y = SharedY();
  // One point beyond each side, so the line runs on to the edges, as the
  // component takes them.
  auto first = std::lower_bound(x.begin(), x.end(), keyAxis->range().lower);
  if (first != x.begin())
    --first;
  auto last = std::upper_bound(first, x.end(), keyAxis->range().upper);
  if (last != x.end())
    ++last;
  if (first == last)
    return;
  const auto from = static_cast<std::size_t>(first - x.begin());
  const auto count = static_cast<std::size_t>(last - first);
  if (drawnAsTheyAre(count, *first, *(last - 1))) {
    lineData->resize(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i)
      (*lineData)[static_cast<qsizetype>(i)] = {x[from + i], y[from + i]};
    return;
  }
  ReduceToColumns(x.subspan(from, count), y.subspan(from, count), columnEnd(), *lineData);
}

// The component's own drawing of a plain line (no fill, scatters or
// selection, which the plot never sets), from the shared arrays.
void ColumnReducedGraph::draw(QCPPainter* painter) {
  if (!Sharing()) {
    QCPGraph::draw(painter);
    return;
  }
  const QCPAxis* keyAxis = mKeyAxis.data();
  if (keyAxis == nullptr || mValueAxis.isNull() || keyAxis->range().size() <= 0 || mLineStyle == lsNone)
    return;
  QVector<QCPGraphData> lineData;
  getSharedLineData(&lineData);
  if (lineData.isEmpty())
    return;
  // Pixels ascending along the key axis, as the component orders them.
  if (keyAxis->rangeReversed() != (keyAxis->orientation() == Qt::Vertical))
    std::reverse(lineData.begin(), lineData.end());
  painter->setBrush(Qt::NoBrush);
  painter->setPen(mPen);
  drawLinePlot(painter, dataToLines(lineData));
}

} // namespace kr
