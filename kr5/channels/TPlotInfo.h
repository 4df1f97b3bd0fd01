#pragma once

class TFormPlot;
class TPlotRoutingRow;

// The record a plot window is created with: allocated, kept and freed by the
// main window, read by the window and its channels.
struct TPlotInfo {
  int ChannelCount = 4;
  // Set and cleared by the channels; while set, a data change fits the axes.
  bool RescaleRequested = false;
  // 1 hardware histogram data; anything else sampled data.
  int DataType = 0;
  TFormPlot* Plot = nullptr;
  // The plot's row in the routing panel, while it has one.
  TPlotRoutingRow* RoutingUnit = nullptr;
};
