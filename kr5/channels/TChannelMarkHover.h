#pragma once

#include "platform/plot/PlotTypes.h"

class TFormPlotChannel;

// The read-outs of one plot channel's marks: the pointer hovers over a
// mark's line or label (its handle) and the harmonic or IMD read-out opens
// beside the pointer with the mark's figures. Only the active channel, and
// only for its own marks.
class TChannelMarkHover {
public:
  explicit TChannelMarkHover(TFormPlotChannel& channel);

  void DisplayHarmonicAnnotation(kr::PlotHandle mark);
  void DisplayIMDAnnotation(kr::PlotHandle mark);

private:
  TFormPlotChannel& channel_;
};
