#pragma once

// The axes a plot type was last shown with, and whether entering the type
// fits the axes to the data.
struct TPlotAxisSettings {
  double XMin = 0.0;
  double XSpan = 0.0;
  double YMin = 0.0;
  double YSpan = 0.0;
  bool RescaleOnEntry = false;
};
