#pragma once

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/TFFTControlSettings.h"

#include <QColor>

class TFormPlotChannel;

// What a channel's overlays read of the channel and its plot when they place
// their marks.
struct ChannelMarkView {
  // The channel is the plot's active one and its trace is visible: only then
  // does it show marks.
  bool Shown = false;
  bool HasPoints = false;
  int PlotType = 1;
  // The plot's FFT settings (their defaults for a plot without any).
  TFFTControlSettings Settings;
  QColor MarkColor;
  // The marks' colour blended 70 % into the plot's background (ACPR bands).
  QColor BandColor;
  double BinWidth = 0.0;

  bool Spectrum() const { return PlotTypeOf(PlotType).Spectrum(); }
};

ChannelMarkView MarkViewOf(const TFormPlotChannel& channel);
