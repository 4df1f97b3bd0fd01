#include "platform/plot/ColumnReduction.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kr {

namespace {

// The points as the plot component holds them, X and Y side by side.
struct Interleaved {
  std::span<const QCPGraphData> points;
  std::size_t size() const { return points.size(); }
  double key(std::size_t i) const { return points[i].key; }
  double value(std::size_t i) const { return points[i].value; }
  QCPGraphData at(std::size_t i) const { return points[i]; }
};

// The points as a trace's model holds them, X and Y apart: X as it is held
// (an array or an even run).
template <typename Keys> struct Separate {
  const Keys& x;
  std::span<const double> y;
  std::size_t size() const { return std::min(x.size(), y.size()); }
  double key(std::size_t i) const { return x[i]; }
  double value(std::size_t i) const { return y[i]; }
  QCPGraphData at(std::size_t i) const { return {x[i], y[i]}; }
};

// The unbroken run of points being gathered: its first, lowest, highest and
// last point, by index.
struct Run {
  std::size_t first = 0, low = 0, high = 0, last = 0;
  bool open = false;
};

template <typename Points> void appendRun(const Points& points, Run& run, QVector<QCPGraphData>& out) {
  if (!run.open)
    return;
  run.open = false;
  const std::size_t picks[] = {run.first, std::min(run.low, run.high), std::max(run.low, run.high), run.last};
  std::size_t previous = run.first + 1; // none yet
  for (const std::size_t pick : picks) {
    if (pick != previous)
      out.append(points.at(pick));
    previous = pick;
  }
}

template <typename Points>
void reduce(const Points& points, const std::function<double(double)>& columnEnd, QVector<QCPGraphData>& out) {
  out.clear();
  const std::size_t count = points.size();
  if (count == 0)
    return;
  // One pass: a column ends the run, a null ends it too and is kept once.
  Run run;
  double end = columnEnd(points.key(0));
  for (std::size_t i = 0; i < count; ++i) {
    const double key = points.key(i);
    if (!(key < end)) {
      appendRun(points, run, out);
      end = columnEnd(key);
    }
    const double value = points.value(i);
    if (std::isnan(value)) {
      appendRun(points, run, out);
      if (out.isEmpty() || !std::isnan(out.constLast().value))
        out.append(points.at(i));
    } else if (!run.open) {
      run = {i, i, i, i, true};
    } else {
      run.last = i;
      if (value < points.value(run.low))
        run.low = i;
      if (value > points.value(run.high))
        run.high = i;
    }
  }
  appendRun(points, run, out);
}

} // namespace

void ReduceToColumns(std::span<const QCPGraphData> points, const std::function<double(double)>& columnEnd,
                     QVector<QCPGraphData>& out) {
  reduce(Interleaved{points}, columnEnd, out);
}

void ReduceToColumns(XSpan x, std::span<const double> y, const std::function<double(double)>& columnEnd,
                     QVector<QCPGraphData>& out, const TraceValueMap& map) {
  x.Visit([&](const auto& keys) { reduce(Separate<std::decay_t<decltype(keys)>>{keys, y}, columnEnd, out); });
  // The map never decreases, so it picks the same points: it is taken for
  // those alone.
  if (map)
    for (QCPGraphData& point : out)
      point.value = map(point.value);
}

} // namespace kr
