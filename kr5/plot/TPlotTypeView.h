#pragma once

// The axes a plot type was last shown with, and whether the type has not
// been entered yet (its first entry fits the axes to the data).
struct TPlotTypeView {
  double XAxisMin = 0.0;
  double XAxisSpan = 0.0;
  double YAxisMin = 0.0;
  double YAxisSpan = 0.0;
  bool FirstUse = false;
};
