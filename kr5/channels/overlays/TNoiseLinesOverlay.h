#pragma once

#include "kr5/channels/overlays/TChannelOverlay.h"
#include "kr5/channels/overlays/TPlotLimitRef.h"

class TFormPlotChannel;

// The average noise and noise floor lines of a channel's spectrum: two
// horizontal lines on the Y axis.
class TNoiseLinesOverlay : public TChannelOverlay {
public:
  explicit TNoiseLinesOverlay(const TFormPlotChannel& channel);

  void Attach(kr::PlotSurface& plot, int layer) override;
  // The average noise and integrated noise levels of the FFT results, on an
  // FFT or two-tone plot while the "Noise" switch is on and the channel is
  // active and visible; hidden otherwise.
  void Update(const TChannelModel& model) override;
  void SetShown(bool shown) override;

  TPlotLimitRef AverageNoiseLine;
  TPlotLimitRef NoiseFloorLine;

private:
  const TFormPlotChannel& channel_;
};
