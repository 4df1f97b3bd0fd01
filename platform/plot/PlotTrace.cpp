#include "platform/plot/PlotTrace.h"

#include "platform/plot/PlotPen.h"
#include "platform/plot/PlotSurface.h"
#include "platform/plot/TracePoints.h"
#include "platform/sys/SafeFileWrite.h"

#include <qcustomplot.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kr {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

void appendNumber(QByteArray& out, double value) { out += QByteArray::number(value, 'g', 15); }

} // namespace

PlotTrace::PlotTrace(PlotSurface& surface, QCPGraph* graph, PlotHandle handle)
    : surface_(surface), graph_(graph), handle_(handle) {
  graph_->setAdaptiveSampling(true);
  graph_->setLineStyle(QCPGraph::lsLine);
  resetRange();
  applyPen();
  surface_.PlaceOnLayer(graph_, layer_);
}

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

void PlotTrace::applyPen() {
  // Width 0 is Qt's cosmetic one-pixel pen, the fast one for dense lines.
  graph_->setPen(QPen(color_, lineWidth_ <= 1 ? 0 : lineWidth_, ToPenStyle(lineStyle_)));
  surface_.Changed();
}

void PlotTrace::resetRange() { minX_ = maxX_ = minY_ = maxY_ = NaN; }

void PlotTrace::extend(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (std::isnan(y[i]) || std::isnan(x[i]))
      continue;
    if (std::isnan(minX_)) {
      minX_ = maxX_ = x[i];
      minY_ = maxY_ = y[i];
      continue;
    }
    minX_ = std::min(minX_, x[i]);
    maxX_ = std::max(maxX_, x[i]);
    minY_ = std::min(minY_, y[i]);
    maxY_ = std::max(maxY_, y[i]);
  }
}

void PlotTrace::SetData(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = std::min(x.size(), y.size());
  QCPGraphDataContainer& container = *graph_->data();
  // A trace refreshed with as many points as before is written over in
  // place; otherwise the old points go first, so the two never take memory
  // at the same time.
  if (n == 0 || static_cast<std::size_t>(container.size()) != n) {
    container.clear();
    SetPoints(TracePoints::From(x, y));
    return;
  }
  TracePoints range;
  TracePoints::Fill(x, y, &*container.begin(), range);
  if (!range.Sorted)
    container.sort();
  takeRange(range);
  surface_.Changed();
}

void PlotTrace::SetPoints(TracePoints points) {
  QCPGraphDataContainer& container = *graph_->data();
  container.clear();
  // The container takes the vector over (implicit sharing): no copy.
  container.set(points.Points, points.Sorted);
  takeRange(points);
  surface_.Changed();
}

void PlotTrace::takeRange(const TracePoints& points) {
  // A dense trace fills its pixel columns, where smoothing shows nothing and
  // costs most of the drawing; a sparse one keeps its smooth line.
  graph_->setAntialiased(static_cast<std::size_t>(graph_->data()->size()) <= kSmoothedPoints);
  minX_ = points.MinX;
  maxX_ = points.MaxX;
  minY_ = points.MinY;
  maxY_ = points.MaxY;
}

void PlotTrace::Append(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = std::min(x.size(), y.size());
  QVector<QCPGraphData> points(static_cast<qsizetype>(n));
  bool sorted = true;
  for (std::size_t i = 0; i < n; ++i) {
    points[static_cast<qsizetype>(i)] = QCPGraphData(x[i], y[i]);
    if (i > 0 && x[i] < x[i - 1])
      sorted = false;
  }
  graph_->data()->add(points, sorted);
  extend(x.first(n), y.first(n));
  surface_.Changed();
}

void PlotTrace::AddXY(double x, double y) { Append(std::span<const double>(&x, 1), std::span<const double>(&y, 1)); }

void PlotTrace::Clear() {
  graph_->data()->clear();
  resetRange();
  surface_.Changed();
}

std::size_t PlotTrace::Count() const { return static_cast<std::size_t>(graph_->data()->size()); }

double PlotTrace::X(std::size_t index) const { return graph_->data()->at(static_cast<int>(index))->key; }

double PlotTrace::Y(std::size_t index) const { return graph_->data()->at(static_cast<int>(index))->value; }

std::size_t PlotTrace::LowerBound(double x) const {
  const auto& data = *graph_->data();
  const auto it = std::lower_bound(data.constBegin(), data.constEnd(), x,
                                   [](const QCPGraphData& point, double key) { return point.key < key; });
  return static_cast<std::size_t>(it - data.constBegin());
}

bool PlotTrace::SaveDataToFile(const QString& fileName) const {
  const auto& data = *graph_->data();
  QByteArray text;
  text.reserve(data.size() * 32);
  for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
    appendNumber(text, it->key);
    text += '\t';
    if (std::isnan(it->value))
      text += "Null";
    else
      appendNumber(text, it->value);
    text += "\r\n";
  }
  return ReplaceFileSafely(QFile::encodeName(fileName).toStdString(),
                           std::string_view(text.constData(), static_cast<std::size_t>(text.size())))
      .ok();
}

} // namespace kr
