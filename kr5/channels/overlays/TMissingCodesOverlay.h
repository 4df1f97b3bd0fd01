#pragma once

#include "kr5/channels/overlays/TChannelOverlay.h"

#include <vector>

class TFormPlotChannel;
class TMyCodeSiteObject;
namespace kr {
class PlotLimit;
}

// The missing-code marks of a channel's histogram: a vertical line at every
// code without hits between the lowest and the highest code with hits. Each
// histogram block replaces them (none when there are more than kMostMarks);
// they show while the histogram readouts' "Display missing codes" switch is
// on, the plot shows a histogram and the channel is active and visible.
class TMissingCodesOverlay : public TChannelOverlay {
public:
  static constexpr int kMostMarks = 1000;
  static constexpr int kLayer = 98;

  explicit TMissingCodesOverlay(const TFormPlotChannel& channel);
  ~TMissingCodesOverlay() override;
  TMissingCodesOverlay(const TMissingCodesOverlay&) = delete;
  TMissingCodesOverlay& operator=(const TMissingCodesOverlay&) = delete;

  // The marks are made by Rebuild, at their own layer.
  void Attach(kr::PlotSurface& plot, int layer) override;
  // Replaces the marks by hidden marks of the model's missing codes.
  void Rebuild(const TChannelModel& model);
  // Shows or hides the marks by the switch, the plot type and the channel.
  void Update(const TChannelModel& model) override;
  void SetShown(bool shown) override;
  // Deletes every mark.
  void Remove();

  // In the order of the missing codes.
  std::vector<kr::PlotLimit*> Marks;

private:
  void deleteMarks(TMyCodeSiteObject* logger = nullptr);

  const TFormPlotChannel& channel_;
  kr::PlotSurface* plot_ = nullptr;
};
