#pragma once

#include "kr5/channelmodel/TBinMaskSource.h"
#include "kr5/channels/overlays/TChannelOverlay.h"
#include "kr5/core/TFFTArea.h"

#include <vector>

class TMyCodeSiteObject;
struct TPlotContext;

// The FFT exclusion and inclusion areas of a channel: bands on the plot
// whose bins the channel's analysis leaves out, or to which it keeps. The
// overlay owns the area records; the surface owns their limits.
class TFFTAreasOverlay : public TChannelOverlay, public TBinMaskSource {
public:
  TFFTAreasOverlay(const TPlotContext& context, TMyCodeSiteObject* logger);
  ~TFFTAreasOverlay() override;
  TFFTAreasOverlay(const TFFTAreasOverlay&) = delete;
  TFFTAreasOverlay& operator=(const TFFTAreasOverlay&) = delete;

  // The areas keep the layers their limits were given.
  void Attach(kr::PlotSurface& plot, int layer) override;
  // The areas are the user's; the analysis moves none of them.
  void Update(const TChannelModel& model) override;
  void SetShown(bool shown) override;
  // Deletes every area and its limit.
  void Remove();

  // Exclusion areas are ignored when the FFT settings say so; positions are
  // bins, or Hz when the X axis shows frequency.
  void UpdateExclusionMask(int bins, double binWidth, std::vector<std::uint8_t>& mask) const override;
  void UpdateInclusionMask(int bins, double binWidth, std::vector<std::uint8_t>& mask) const override;

  std::vector<TFFTArea*> ExclusionAreas;
  std::vector<TFFTArea*> InclusionAreas;

private:
  bool frequencyUnits() const;

  const TPlotContext& context_;
  TMyCodeSiteObject* logger_;
  kr::PlotSurface* plot_ = nullptr;
};
