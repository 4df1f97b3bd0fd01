#include "platform/plot/ColumnReduction.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kr {

namespace {

// The unbroken run of points being gathered: its first, lowest, highest and
// last point, by index.
struct Run {
  std::size_t first = 0, low = 0, high = 0, last = 0;
  bool open = false;
};

void appendRun(std::span<const QCPGraphData> points, Run& run, QVector<QCPGraphData>& out) {
  if (!run.open)
    return;
  run.open = false;
  const std::size_t picks[] = {run.first, std::min(run.low, run.high), std::max(run.low, run.high), run.last};
  std::size_t previous = run.first + 1; // none yet
  for (const std::size_t pick : picks) {
    if (pick != previous)
      out.append(points[pick]);
    previous = pick;
  }
}

} // namespace

void ReduceToColumns(std::span<const QCPGraphData> points, const std::function<double(double)>& columnEnd,
                     QVector<QCPGraphData>& out) {
  out.clear();
  if (points.empty())
    return;
  // One pass: a column ends the run, a null ends it too and is kept once.
  Run run;
  double end = columnEnd(points[0].key);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QCPGraphData& point = points[i];
    if (!(point.key < end)) {
      appendRun(points, run, out);
      end = columnEnd(point.key);
    }
    const double value = point.value;
    if (std::isnan(value)) {
      appendRun(points, run, out);
      if (out.isEmpty() || !std::isnan(out.constLast().value))
        out.append(point);
    } else if (!run.open) {
      run = {i, i, i, i, true};
    } else {
      run.last = i;
      if (value < points[run.low].value)
        run.low = i;
      if (value > points[run.high].value)
        run.high = i;
    }
  }
  appendRun(points, run, out);
}

} // namespace kr
