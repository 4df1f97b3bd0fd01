#pragma once

#include "platform/dataflow/XValues.h"
#include "platform/plot/TraceValueMap.h"

#include <qcustomplot.h>

#include <functional>
#include <span>

namespace kr {

// Replaces out with the points of a trace reduced to what a line through
// them shows per pixel column: of each unbroken run of a column its first
// point, its lowest and highest point in the order they occur, and its last
// point, each at its own X. A null point (Y NaN) is kept as one null between
// the runs it separates, so a gap in a million-point trace still breaks the
// line however far out it is zoomed; a row of nulls becomes one.
//
// points: ascending X. columnEnd(x): the first X beyond the pixel column
// that holds x; a column always takes at least the point it starts with.
void ReduceToColumns(std::span<const QCPGraphData> points, const std::function<double(double)>& columnEnd,
                     QVector<QCPGraphData>& out);
// The same for points held as separate X and Y arrays of equal length (the
// shorter one counts otherwise), the Y of each point kept going through map:
// the points picked are those of the mapped values, and only they are
// mapped.
void ReduceToColumns(XSpan x, std::span<const double> y, const std::function<double(double)>& columnEnd,
                     QVector<QCPGraphData>& out, const TraceValueMap& map = {});

} // namespace kr
