/*
 * Keeps one line of a plot and its graph in step, and answers for the line's points. The points
 * lie either in arrays shared with their owner or in the graph's own data; the readers ask the
 * graph which holds now and look there. SetData, Append and Clear end the sharing before they
 * write to the graph's own data. The range is stored beside the points, and is replaced or widened
 * whenever they change. A change of points, pen, layer or visibility ends by telling the surface.
 */
#include "platform/plot/PlotTrace.h"

#include "platform/plot/ColumnReducedGraph.h"
#include "platform/plot/PlotPen.h"
#include "platform/plot/PlotSurface.h"
#include "platform/sys/SafeFileWrite.h"

#include <qcustomplot.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kr {

namespace {

// Trailing zeros are dropped: 0.5 gives "0.5", while a third gives "0.333333333333333".
void appendNumber(QByteArray& out, double value) { out += QByteArray::number(value, 'g', 15); }

// Writes the points of x and y to out, which holds as many, on the pass that
// finds their range.
TraceRange fillPoints(XSpan x, std::span<const double> y, QCPGraphData* out) {
  return TraceRange::Of(x, y, [out](std::size_t i, double px, double py) {
    out[i].key = px;
    out[i].value = py;
  });
}

// The points of x and y, each Y through map, as the plot component holds
// them.
QVector<QCPGraphData> mappedPoints(XSpan x, std::span<const double> y, const TraceValueMap& map) {
  const std::size_t n = std::min(x.size(), y.size());
  QVector<QCPGraphData> points(static_cast<qsizetype>(n));
  for (std::size_t i = 0; i < n; ++i)
    points[static_cast<qsizetype>(i)] = {x[i], MappedValue(map, y[i])};
  return points;
}

} // namespace

PlotTrace::PlotTrace(PlotSurface& surface, ColumnReducedGraph* graph, PlotHandle handle)
    : surface_(surface), graph_(graph), handle_(handle) {
  graph_->setAdaptiveSampling(true);
  graph_->setLineStyle(QCPGraph::lsLine);
  applyPen();
  surface_.PlaceOnLayer(graph_, layer_);
}

// removeGraph also deletes the graph, so the plot and the graph must still exist when the trace is
// destroyed.
PlotTrace::~PlotTrace() { graph_->parentPlot()->removeGraph(graph_); }

void PlotTrace::SetName(const QString& name) {
  name_ = name;
  graph_->setName(name);
}

void PlotTrace::SetVisible(bool visible) {
  visible_ = visible;
  graph_->setVisible(visible);
  surface_.Changed();
}

void PlotTrace::SetLayer(int layer) {
  layer_ = layer;
  surface_.PlaceOnLayer(graph_, layer);
  surface_.Changed();
}

void PlotTrace::SetColor(const QColor& color) {
  color_ = color;
  applyPen();
}

void PlotTrace::SetLineStyle(PlotLineStyle style) {
  lineStyle_ = style;
  applyPen();
}

void PlotTrace::SetLineWidth(int width) {
  lineWidth_ = width;
  applyPen();
}

// Builds the pen anew from all three stored fields, so a setter stores its own field first and the
// other two keep their values.
void PlotTrace::applyPen() {
  // Width 0 is Qt's cosmetic one-pixel pen, the fast one for dense lines.
  graph_->setPen(QPen(color_, lineWidth_ <= 1 ? 0 : lineWidth_, ToPenStyle(lineStyle_)));
  surface_.Changed();
}

void PlotTrace::SetData(XSpan x, std::span<const double> y) {
  graph_->Unshare();
  const std::size_t n = std::min(x.size(), y.size());
  QCPGraphDataContainer& container = *graph_->data();
  // A trace refreshed with as many points as before is written over in
  // place; otherwise the old points go first, so the two never take memory
  // at the same time.
  if (n == 0 || static_cast<std::size_t>(container.size()) != n) {
    container.clear();
    QVector<QCPGraphData> points(static_cast<qsizetype>(n));
    const TraceRange range = fillPoints(x, y, points.data());
    // The container takes the vector over (implicit sharing): no copy.
    container.set(points, range.Sorted);
    takeRange(range);
  } else {
    // Reached only with equal counts above zero, because begin() of an empty container refers to
    // no element. A refresh of 1000 points by 1000 others allocates no new block; 1001 would take
    // the branch above.
    const TraceRange range = fillPoints(x, y, &*container.begin());
    if (!range.Sorted)
      container.sort();
    takeRange(range);
  }
  surface_.Changed();
}

void PlotTrace::SetShared(XValues x, std::shared_ptr<const std::vector<double>> y, const TraceRange& range,
                          TraceValueMap map) {
  // The graph finds the visible points by their X.
  if (!range.Sorted && y) {
    // SetData takes no map, so it serves only points drawn as they are; mapped ones are built
    // below. There the given range still fits, being that of the mapped points, and sorting does
    // not alter it. A null y cannot be read here and goes on to Share.
    if (!map) {
      SetData(x, *y);
      return;
    }
    graph_->Unshare();
    // The false makes the container sort the points by X as it takes them.
    graph_->data()->set(mappedPoints(x, *y, map), false);
    takeRange(range);
    surface_.Changed();
    return;
  }
  graph_->Share(std::move(x), std::move(y), std::move(map));
  takeRange(range);
  surface_.Changed();
}

// Call this only once the new points are in place, since Count() reads them from the graph: 4096
// points are smoothed, 4097 are not.
void PlotTrace::takeRange(const TraceRange& range) {
  // A dense trace fills its pixel columns, where smoothing shows nothing and
  // costs most of the drawing; a sparse one keeps its smooth line.
  graph_->setAntialiased(Count() <= kSmoothedPoints);
  range_ = range;
}

// The four limits are either all set or all NaN, so testing MinX is enough. NaN means no point
// that counts: such an addition changes nothing, and such an old range is replaced outright.
// Otherwise Y limits 2 to 5 widened by 1 to 3 become 1 to 5.
void PlotTrace::extend(const TraceRange& added) {
  if (std::isnan(added.MinX))
    return;
  const bool none = std::isnan(range_.MinX);
  range_.MinX = none ? added.MinX : std::min(range_.MinX, added.MinX);
  range_.MaxX = none ? added.MaxX : std::max(range_.MaxX, added.MaxX);
  range_.MinY = none ? added.MinY : std::min(range_.MinY, added.MinY);
  range_.MaxY = none ? added.MaxY : std::max(range_.MaxY, added.MaxY);
}

void PlotTrace::copyShared() {
  if (!graph_->Sharing())
    return;
  // The values are copied out, already mapped, before Unshare gives up the arrays they come from.
  QVector<QCPGraphData> points = mappedPoints(graph_->SharedX(), graph_->SharedY(), graph_->SharedMap());
  graph_->Unshare();
  // True because SetShared does not share points whose X is out of order.
  graph_->data()->set(points, true);
}

void PlotTrace::Append(std::span<const double> x, std::span<const double> y) {
  copyShared();
  const std::size_t n = std::min(x.size(), y.size());
  QVector<QCPGraphData> points(static_cast<qsizetype>(n));
  const TraceRange added = fillPoints(x.first(n), y.first(n), points.data());
  // Sorted speaks of the added block alone; the container itself merges a block that starts below
  // its last X.
  graph_->data()->add(points, added.Sorted);
  extend(added);
  surface_.Changed();
}

void PlotTrace::AddXY(double x, double y) { Append(std::span<const double>(&x, 1), std::span<const double>(&y, 1)); }

void PlotTrace::Clear() {
  graph_->Unshare();
  graph_->data()->clear();
  range_ = TraceRange();
  surface_.Changed();
}

std::size_t PlotTrace::Count() const {
  return graph_->Sharing() ? graph_->SharedX().size() : static_cast<std::size_t>(graph_->data()->size());
}

double PlotTrace::X(std::size_t index) const {
  return graph_->Sharing() ? graph_->SharedX()[index] : graph_->data()->at(static_cast<int>(index))->key;
}

double PlotTrace::Y(std::size_t index) const {
  return graph_->Sharing() ? MappedValue(graph_->SharedMap(), graph_->SharedY()[index])
                           : graph_->data()->at(static_cast<int>(index))->value;
}

// A binary search, which relies on ascending X. With X values 1, 2, 2, 4, looking for 2 gives
// index 1 and looking for 5 gives 4, the count.
std::size_t PlotTrace::LowerBound(double x) const {
  if (graph_->Sharing()) {
    return graph_->SharedX().LowerBound(x);
  }
  const auto& data = *graph_->data();
  const auto it = std::lower_bound(data.constBegin(), data.constEnd(), x,
                                   [](const QCPGraphData& point, double key) { return point.key < key; });
  return static_cast<std::size_t>(it - data.constBegin());
}

bool PlotTrace::SaveDataToFile(const QString& fileName) const {
  QByteArray text;
  // A guess of 32 bytes a line that saves regrowing; longer lines still fit, as the text grows
  // when needed.
  text.reserve(static_cast<qsizetype>(Count() * 32));
  const auto line = [&text](double x, double y) {
    appendNumber(text, x);
    text += '\t';
    // A null point keeps its line, so the file has one line per point: X 0.5 without a Y becomes
    // "0.5", a tab and "Null".
    if (std::isnan(y))
      text += "Null";
    else
      appendNumber(text, y);
    text += "\r\n";
  };
  if (graph_->Sharing()) {
    const XSpan x = graph_->SharedX();
    const std::span<const double> y = graph_->SharedY();
    const TraceValueMap& map = graph_->SharedMap();
    for (std::size_t i = 0; i < x.size(); ++i)
      line(x[i], MappedValue(map, y[i]));
  } else {
    const auto& data = *graph_->data();
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
      line(it->key, it->value);
  }
  return ReplaceFileSafely(QFile::encodeName(fileName).toStdString(),
                           std::string_view(text.constData(), static_cast<std::size_t>(text.size())))
      .ok();
}

} // namespace kr
