#pragma once

#include "kr5/channels/overlays/TChannelOverlay.h"
#include "kr5/channels/overlays/TPlotLimitRef.h"

#include <array>

// The ACPR bands of a channel: one hatched X band per measured channel.
class TACPRBandsOverlay : public TChannelOverlay {
public:
  static constexpr int kBands = 5;

  void Attach(kr::PlotSurface& plot, int layer) override;
  void Update(const TChannelModel& model) override;
  void SetShown(bool shown) override;

  std::array<TPlotLimitRef, kBands> Bands{};
};
