#pragma once

#include "platform/dataflow/XValues.h"
#include "platform/dsp/VectorOps.h"

#include <QPointF>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// The cursor readout's calculation, apart from the window: which plotted
// point the pointer's pixel column shows, the box's text for a plot type,
// and where the box goes beside the pointer.

// The points of the active channel as the readout reads them: ascending,
// evenly spaced X and their Y; on a spectrum, point k is bin k at k times
// the bin width.
struct CursorPoints {
  kr::XSpan X;
  const std::vector<double>& Y;
  bool Spectrum = false;
  double BinWidth = 0.0; // Hz
  // How a spectrum's Y (its magnitudes) become the levels shown; none: Y is
  // shown as it is.
  std::optional<kr::LevelScale> YLevels = std::nullopt;

  double ShownY(std::size_t i) const { return YLevels ? kr::spectrumLevel(Y[i], *YLevels) : Y[i]; }
};

// What the readout shows: the value, and on a spectrum its bin and
// frequency (elsewhere the bin is the point's X and the frequency 0).
struct CursorPick {
  double Value = 0.0;
  double Bin = 0.0;
  double Frequency = 0.0;
};

// Index of the point p with p - step/2 <= x <= p + step/2, -1 when none.
int FindDataPointIndex(kr::XSpan points, double step, double x);

// The point under the pixel column whose X positions are x (its middle),
// left and right (those of the neighbouring pixels). When several points
// share the column, the largest of them is taken with the pointer above the
// mean line, else the smallest. False when the pointer is off the points.
bool PickCursorPoint(const CursorPoints& points, double x, double left, double right, bool aboveMean, CursorPick& pick);

// The box's text for the plot type, by what the type draws (an unknown type
// as samples); x is the pointer's X position, samplingRate the source's (for
// the time of a sample).
QString CursorReadoutText(int plotType, const CursorPick& pick, double x, double samplingRate);

// The box's place in percent of the data view (from the left, from the
// bottom) for a pointer at pointer percent and a box of size percent: right
// of and above the pointer, or left of and below it near the right and top
// edges, and never past the view's edges. The place is the box's left edge
// and vertical middle.
QPointF PlaceCursorBox(QPointF pointer, QPointF size);
