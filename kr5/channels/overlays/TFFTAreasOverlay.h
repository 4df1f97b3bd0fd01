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

  // The masks of the areas as they are now; the last ones again while
  // nothing they are made from has changed.
  TBinMasks Masks(int bins, double binWidth) const override;
  // Fills mask with bins entries, 1 for each bin an exclusion area covers.
  // Exclusion areas are ignored when the FFT settings say so; positions are
  // bins, or Hz when the X axis shows frequency.
  void UpdateExclusionMask(int bins, double binWidth, std::vector<std::uint8_t>& mask) const;
  // Fills mask with bins entries, 1 for each bin to analyse: every bin when
  // there is no inclusion area, else those the areas cover.
  void UpdateInclusionMask(int bins, double binWidth, std::vector<std::uint8_t>& mask) const;

  std::vector<TFFTArea*> ExclusionAreas;
  std::vector<TFFTArea*> InclusionAreas;

private:
  bool frequencyUnits() const;
  // Everything the masks are made from: the spectrum, the settings and each
  // area's lines.
  std::vector<double> maskInputs(int bins, double binWidth) const;

  const TPlotContext& context_;
  TMyCodeSiteObject* logger_;
  kr::PlotSurface* plot_ = nullptr;
  // The masks made last and what they were made from: at a million samples
  // a mask is half a megabyte, which each block would otherwise fill again.
  mutable std::vector<double> madeFrom_;
  mutable TBinMasks made_;
};
