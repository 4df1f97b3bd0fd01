#pragma once

#include "kr5/channels/overlays/TChannelOverlay.h"
#include "kr5/channels/overlays/TPlotLimitRef.h"

class TFormPlotChannel;

#include <array>

// The ACPR bands of a channel: one hatched X band per measured channel.
class TACPRBandsOverlay : public TChannelOverlay {
public:
  static constexpr int kBands = 5;

  explicit TACPRBandsOverlay(const TFormPlotChannel& channel);

  void Attach(kr::PlotSurface& plot, int layer) override;
  // Places the channel band and the adjacent and alternate bands from the
  // plot's ACPR record (edges in Hz, in bins when the X axis shows bins) on
  // an FFT or two-tone plot while the "ACPR" switch is on and the channel is
  // active and visible; hides them otherwise.
  void Update(const TChannelModel& model) override;
  void SetShown(bool shown) override;

  std::array<TPlotLimitRef, kBands> Bands{};

private:
  const TFormPlotChannel& channel_;
};
