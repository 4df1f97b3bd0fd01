#include "kr5/channels/overlays/TFFTAreasOverlay.h"

#include "kr5/channelmodel/TFFTControlSettings.h"
#include "kr5/channels/FFTAreaMask.h"
#include "kr5/channels/TPlotContext.h"
#include "platform/plot/PlotSurface.h"

#include <algorithm>

namespace {

void showAreas(const std::vector<TFFTArea*>& areas, bool visible) {
  for (TFFTArea* area : areas)
    if (area && area->Limit)
      area->Limit->SetVisible(visible);
}

void removeAreas(kr::PlotSurface* plot, std::vector<TFFTArea*>& areas) {
  for (TFFTArea* area : areas) {
    if (plot && area && area->Limit) {
      const int index = plot->IndexOfLimit(area->Limit->Handle());
      if (index >= 0)
        plot->DeleteLimit(index);
    }
    delete area;
  }
  areas.clear();
}

} // namespace

TFFTAreasOverlay::TFFTAreasOverlay(const TPlotContext& context, TMyCodeSiteObject* logger)
    : context_(context), logger_(logger) {}

// The records go; their limits stay with the surface, which is going too.
TFFTAreasOverlay::~TFFTAreasOverlay() {
  for (TFFTArea* area : ExclusionAreas)
    delete area;
  for (TFFTArea* area : InclusionAreas)
    delete area;
}

void TFFTAreasOverlay::Attach(kr::PlotSurface& plot, int) { plot_ = &plot; }

void TFFTAreasOverlay::Update(const TChannelModel&) {}

void TFFTAreasOverlay::SetShown(bool shown) {
  showAreas(ExclusionAreas, shown);
  showAreas(InclusionAreas, shown);
}

void TFFTAreasOverlay::Remove() {
  removeAreas(plot_, ExclusionAreas);
  removeAreas(plot_, InclusionAreas);
}

bool TFFTAreasOverlay::frequencyUnits() const {
  return context_.FFTControls == nullptr || context_.FFTControls->XAxisFrequency;
}

void TFFTAreasOverlay::UpdateExclusionMask(int bins, double binWidth, std::vector<std::uint8_t>& mask) const {
  mask.assign(static_cast<std::size_t>(std::max(bins, 0)), 0);
  const TFFTControlSettings* controls = context_.FFTControls;
  if (controls && controls->IgnoreExclusionMasks)
    return;
  MarkAreaBins(ExclusionAreas, bins, frequencyUnits(), binWidth, mask, logger_);
}

void TFFTAreasOverlay::UpdateInclusionMask(int bins, double binWidth, std::vector<std::uint8_t>& mask) const {
  const std::size_t size = static_cast<std::size_t>(std::max(bins, 0));
  if (InclusionAreas.empty()) {
    mask.assign(size, 1);
    return;
  }
  mask.assign(size, 0);
  MarkAreaBins(InclusionAreas, bins, frequencyUnits(), binWidth, mask, logger_);
}
