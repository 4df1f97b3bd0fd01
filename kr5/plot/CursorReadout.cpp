/*
 * Turns a pointer position into the point, the text and the box place of a cursor readout. The X
 * values of the pointer and its neighbouring pixels are looked up by binary search, the points
 * around the hit are scanned for an extreme, and the pick is formatted by the kind of data drawn.
 * The box is placed separately, from percentages alone, and no state is kept between calls.
 */
#include "kr5/plot/CursorReadout.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/Utility.h"

#include <algorithm>
#include <cmath>

int FindDataPointIndex(kr::XSpan points, double step, double x) {
  const double half = step / 2.0;
  int low = 0;
  int high = static_cast<int>(points.size()) - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const double p = points[static_cast<std::size_t>(middle)];
    if (x < p - half)
      high = middle - 1;
    else if (x > p + half)
      low = middle + 1;
    else
      return middle;
  }
  return -1;
}

bool PickCursorPoint(const CursorPoints& points, double x, double left, double right, bool aboveMean,
                     CursorPick& pick) {
  const kr::XSpan xs = points.X;
  const std::vector<double>& ys = points.Y;
  const int count = static_cast<int>(std::min(xs.size(), ys.size()));
  if (count < 2)
    return false;
  const double step = xs[1] - xs[0];
  const int i = FindDataPointIndex(xs, step, x);
  const int ir = FindDataPointIndex(xs, step, right);
  const int il = FindDataPointIndex(xs, step, left);
  // One neighbour may lie off the data, as at either end of the trace; the other then gives the
  // column's width.
  if (i < 0 || i >= count || (ir < 0 && il < 0))
    return false;
  const bool spectrum = points.Spectrum;
  auto frequencyOf = [&](int j) { return spectrum ? j * points.BinWidth : 0.0; };
  pick.Value = points.ShownY(static_cast<std::size_t>(i));
  if (spectrum) {
    pick.Bin = i;
    pick.Frequency = frequencyOf(i);
  } else {
    pick.Bin = xs[static_cast<std::size_t>(i)];
    pick.Frequency = 0.0;
  }
  // With the pointer at point 100 and the right neighbour at 110, half is 5 and points 95 to 105
  // are scanned. A distance of 0 or 1 leaves the point itself.
  const int half = (ir >= 0 ? ir - i : i - il) / 2;
  if (half <= 0)
    return true;
  // The scan starts from its first point rather than from fixed bounds, so
  // values of any size are found.
  const int first = std::max(i - half, 0);
  const int last = std::min(i + half, count - 1);
  // Compared as shown: values apart may share a level.
  int largest = first;
  int smallest = first;
  double largestValue = points.ShownY(static_cast<std::size_t>(first));
  double smallestValue = largestValue;
  for (int j = first + 1; j <= last; ++j) {
    const double y = points.ShownY(static_cast<std::size_t>(j));
    // Ties move the choice on, so the last of several equal extremes is taken.
    if (y >= largestValue) {
      largest = j;
      largestValue = y;
    }
    if (y <= smallestValue) {
      smallest = j;
      smallestValue = y;
    }
  }
  const int chosen = aboveMean ? largest : smallest;
  pick.Value = aboveMean ? largestValue : smallestValue;
  pick.Bin = chosen;
  pick.Frequency = spectrum ? frequencyOf(chosen) : -1.0;
  return true;
}

QString CursorReadoutText(int plotType, const CursorPick& pick, double x, double samplingRate) {
  const PlotTypeRow* type = FindPlotType(plotType);
  switch (type ? type->Data : PlotDataKind::Samples) {
  case PlotDataKind::Spectrum:
    return QStringLiteral("Amplitude: ") + FormatValue(QStringLiteral("%0.2n"), pick.Value) +
           QStringLiteral(" dB\rFrequency: ") + FormatValue(QStringLiteral("%0.0n"), pick.Frequency) +
           QStringLiteral(" Hz\rBin:       ") + FormatValue(QStringLiteral("%0.0n"), pick.Bin);
  case PlotDataKind::CodeCounts:
    return FormatValue(QStringLiteral("Code:  %0.0n"), x) + FormatValue(QStringLiteral("\rCount: %0.0n"), pick.Value);
  case PlotDataKind::CodeLinearity:
    return FormatValue(QString::fromLatin1(type->Name) + QStringLiteral(":  %0.5n"), pick.Value) +
           FormatValue(QStringLiteral("\rCode: %0.0n"), x);
  case PlotDataKind::Samples:
    break;
  }
  double time = 0.0;
  const QString unit = FormatTimeAxisUnits(x, time, samplingRate);
  return FormatValue(QStringLiteral("%0.0n"), pick.Value) + QLatin1Char('\r') +
         FormatValue(QStringLiteral("%0.1n"), time) + QLatin1Char(' ') + unit + QLatin1Char('\r') +
         QString::number(static_cast<long long>(std::trunc(x))) + QStringLiteral(" (sample #)");
}

QPointF PlaceCursorBox(QPointF pointer, QPointF size) {
  double px = pointer.x();
  double py = pointer.y();
  // For a box 20 wide, a pointer at 80 is past 70 and puts the left edge at 80 - 32 = 48; a
  // pointer at 30 puts it at about 33.3.
  px = px > 90.0 - size.x() ? px - 1.6 * size.x() : px + size.x() / 6.0;
  py = py > 97.0 - size.y() ? py - 1.3 * size.y() : py + 2.0 * size.y() / 3.0;
  // A box wide or tall for the view would be pushed past its edge: it stays
  // inside (its left edge, and its vertical middle, are what px and py place).
  px = std::clamp(px, 0.0, std::max(0.0, 100.0 - size.x()));
  // Half the height is kept free at both edges. A box taller than the view makes both limits 50,
  // so the lower never exceeds the upper, as std::clamp requires.
  py = std::clamp(py, std::min(50.0, size.y() / 2.0), std::max(50.0, 100.0 - size.y() / 2.0));
  return {px, py};
}
