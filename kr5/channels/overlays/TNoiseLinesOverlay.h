#pragma once

#include "kr5/channels/overlays/TChannelOverlay.h"
#include "kr5/channels/overlays/TPlotLimitRef.h"

// The average noise and noise floor lines of a channel's spectrum: two
// horizontal lines on the Y axis.
class TNoiseLinesOverlay : public TChannelOverlay {
public:
  void Attach(kr::PlotSurface& plot, int layer) override;
  void Update(const TChannelModel& model) override;
  void SetShown(bool shown) override;

  TPlotLimitRef AverageNoiseLine;
  TPlotLimitRef NoiseFloorLine;
};
