#include "platform/plot/ColumnReducedGraph.h"

#include "platform/plot/ColumnEdges.h"
#include "platform/plot/ColumnReduction.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kr {

ColumnReducedGraph::ColumnReducedGraph(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPGraph(keyAxis, valueAxis), reduction_(this, [this] {
        // A draw that already found it needs no second one.
        if ((drewStale_ || heldDraw_) && mParentPlot != nullptr) {
          if (drawRequest_)
            drawRequest_();
          else
            mParentPlot->replot(QCustomPlot::rpQueuedReplot);
        }
        drewStale_ = heldDraw_ = false;
      }) {}

bool ColumnReducedGraph::HoldsDraw() {
  if (!Sharing() || mKeyAxis.isNull() || !realVisibility() || !reduced() || !reduction_.Awaits(currentView()))
    return false;
  heldDraw_ = true;
  return true;
}

void ColumnReducedGraph::Share(XValues x, std::shared_ptr<const std::vector<double>> y, TraceValueMap map) {
  mDataContainer->clear();
  x_ = std::move(x);
  y_ = std::move(y);
  sharing_ = true;
  map_ = std::move(map);
  ++shares_;
  // Reduced from now on, so that the draw the new points bring finds their
  // reduction ready more often than not.
  requestReduction();
}

void ColumnReducedGraph::Unshare() {
  x_.clear();
  y_.reset();
  sharing_ = false;
  map_ = nullptr;
  ++shares_;
}

std::size_t ColumnReducedGraph::sharedCount() const { return y_ ? std::min(x_.size(), y_->size()) : 0; }

XSpan ColumnReducedGraph::SharedX() const { return XSpan(x_).first(sharedCount()); }

std::span<const double> ColumnReducedGraph::SharedY() const {
  return y_ ? std::span<const double>(*y_).first(sharedCount()) : std::span<const double>();
}

bool ColumnReducedGraph::drawnAsTheyAre(std::size_t count, double firstKey, double lastKey) const {
  const QCPAxis* keyAxis = mKeyAxis.data();
  const double pixelSpan = std::abs(keyAxis->coordToPixel(lastKey) - keyAxis->coordToPixel(firstKey));
  // Up to a few points a column, the line is drawn as it is.
  return !mAdaptiveSampling || static_cast<double>(count) < 2.0 * pixelSpan + 2.0;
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
  const ColumnEdges edges = ColumnEdges::Of(*mKeyAxis, begin->key, (end - 1)->key);
  ReduceToColumns(
      std::span<const QCPGraphData>(&*begin, count), [&edges](double key) { return edges.End(key); }, *lineData);
}

std::pair<std::size_t, std::size_t> ColumnReducedGraph::joinedShared() const {
  const QCPAxis* keyAxis = mKeyAxis.data();
  const XSpan x = SharedX();
  // One point beyond each side, so the line runs on to the edges, as the
  // component takes them.
  std::size_t first = x.LowerBound(keyAxis->range().lower);
  if (first != 0)
    --first;
  std::size_t last = x.UpperBound(keyAxis->range().upper, first);
  if (last != x.size())
    ++last;
  return {first, last - first};
}

void ColumnReducedGraph::getSharedLineData(QVector<QCPGraphData>* lineData) const {
  lineData->clear();
  const auto [from, count] = joinedShared();
  if (count == 0)
    return;
  const XSpan x = SharedX().subspan(from, count);
  const std::span<const double> y = SharedY().subspan(from, count);
  if (drawnAsTheyAre(count, x.front(), x.back())) {
    lineData->resize(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i)
      (*lineData)[static_cast<qsizetype>(i)] = {x[i], MappedValue(map_, y[i])};
    return;
  }
  const ColumnEdges edges = ColumnEdges::Of(*mKeyAxis, x.front(), x.back());
  ReduceToColumns(
      x, y, [&edges](double key) { return edges.End(key); }, *lineData, map_);
}

ReductionView ColumnReducedGraph::currentView() const {
  const QCPAxis* keyAxis = mKeyAxis.data();
  const QCPRange range = keyAxis->range();
  return {shares_,
          range.lower,
          range.upper,
          keyAxis->coordToPixel(range.lower),
          keyAxis->coordToPixel(range.upper),
          static_cast<int>(keyAxis->scaleType())};
}

bool ColumnReducedGraph::reduced() const {
  const auto [from, count] = joinedShared();
  return count > 0 && !drawnAsTheyAre(count, SharedX()[from], SharedX()[from + count - 1]);
}

void ColumnReducedGraph::requestReduction() {
  if (mKeyAxis.isNull() || !reduced())
    return;
  const auto [from, count] = joinedShared();
  reduction_.Request(currentView(),
                     {x_, y_, map_, from, count,
                      ColumnEdges::Of(*mKeyAxis, SharedX()[from], SharedX()[from + count - 1]), pictureSpec()});
}

std::optional<QRect> ColumnReducedGraph::pictureClip(const QCPPainter& painter) {
  const QPaintDevice* device = painter.device();
  // A line smoothed, blended, scaled or drawn for a file comes out otherwise
  // over the plot than in a transparent picture laid over it.
  if (device == nullptr || device->depth() != 32 || device->devicePixelRatio() != 1.0 ||
      painter.testRenderHint(QPainter::Antialiasing) ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0 ||
      !painter.deviceTransform().isIdentity() ||
      painter.modes().testAnyFlags(QCPPainter::pmVectorized | QCPPainter::pmNoCaching | QCPPainter::pmNonCosmetic) ||
      !painter.hasClipping())
    return std::nullopt;
  const QRegion clip = painter.clipRegion();
  if (clip.rectCount() != 1)
    return std::nullopt;
  return clip.boundingRect();
}

std::optional<TracePictureSpec> ColumnReducedGraph::pictureSpec() const {
  if (!pictureClip_ || mKeyAxis.isNull() || mValueAxis.isNull() ||
      mParentPlot->plottingHints().testFlag(QCP::phFastPolylines))
    return std::nullopt;
  // The pen as the component's drawing of a line makes it: a one-pixel pen
  // becomes the cosmetic one.
  QPen pen = mPen;
  if (qFuzzyCompare(pen.widthF(), 1.0))
    pen.setWidth(0);
  if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color().alpha() != 255)
    return std::nullopt;
  const std::optional<AxisPixelMap> key = AxisPixelMap::Of(*mKeyAxis);
  const std::optional<AxisPixelMap> value = AxisPixelMap::Of(*mValueAxis);
  if (!key || !value)
    return std::nullopt;
  const bool reversed = mKeyAxis->rangeReversed() != (mKeyAxis->orientation() == Qt::Vertical);
  return TracePictureSpec{pictureDevice_, *pictureClip_, pen, *key, *value, reversed};
}

bool ColumnReducedGraph::drawPicture(QCPPainter* painter) {
  // As the line would be drawn: the hint decides whether it is smoothed.
  applyDefaultAntialiasingHint(painter);
  pictureClip_ = pictureClip(*painter);
  pictureDevice_ = QSize(painter->device()->width(), painter->device()->height());
  const std::optional<TracePictureSpec> spec = pictureSpec();
  if (!spec || !reduced())
    return false;
  // A picture drawn another way (the value axis or the pen changed since it
  // was asked for) is not used: the line is joined here, and the next
  // block's picture is drawn the new way.
  const TracePicture* picture = reduction_.ReadyPicture(currentView(), *spec);
  if (picture == nullptr)
    return false;
  if (!picture->drawn.isEmpty())
    painter->drawImage(picture->drawn.topLeft(), picture->image);
  drewStale_ = false;
  return true;
}

void ColumnReducedGraph::getScreenLineData(QVector<QCPGraphData>* lineData) {
  if (!reduced()) {
    getSharedLineData(lineData);
    return;
  }
  if (const QVector<QCPGraphData>* ready = reduction_.Ready(currentView())) {
    *lineData = *ready;
    drewStale_ = false;
    return;
  }
  requestReduction();
  *lineData = reduction_.Latest();
  drewStale_ = true;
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
  const bool onScreen = !painter->modes().testFlag(QCPPainter::pmNoCaching);
  if (onScreen && drawPicture(painter))
    return;
  QVector<QCPGraphData> lineData;
  // A picture for a file or a printer shows this view's points at once.
  if (!onScreen)
    getSharedLineData(&lineData);
  else
    getScreenLineData(&lineData);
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
