#pragma once

#include <qcustomplot.h>

#include <span>

namespace kr {

// The points of a trace as the plot component holds them (X and Y side by
// side), with their range, made from separate X and Y arrays in one pass.
// Made away from the user-interface thread for a long trace, they go to the
// plot without another copy.
struct TracePoints {
  // x and y of equal length (the shorter one counts otherwise).
  static TracePoints From(std::span<const double> x, std::span<const double> y);
  // Writes the points of x and y to out, which holds as many, and their
  // order and range to described (its Points stay as they are).
  static void Fill(std::span<const double> x, std::span<const double> y, QCPGraphData* out, TracePoints& described);

  QVector<QCPGraphData> Points;
  // X ascending; else the plot sorts them.
  bool Sorted = true;
  // Over the points where neither X nor Y is null; all null (NaN) when none.
  double MinX = 0.0;
  double MaxX = 0.0;
  double MinY = 0.0;
  double MaxY = 0.0;
};

} // namespace kr
