/*
 * Keeps the exclusion and inclusion areas of a channel and turns them into per-bin masks for the
 * analysis. Masks flattens everything the result depends on into a list of numbers and rebuilds
 * only when that list differs from the last one. The area limits are read afresh on each call, so
 * a band that has been moved takes effect without any notification. Attach only remembers the
 * surface, which Remove needs to delete the limits.
 */
#include "kr5/channels/overlays/TFFTAreasOverlay.h"

#include "kr5/channelmodel/TFFTControlSettings.h"
#include "kr5/channels/FFTAreaMask.h"
#include "kr5/channels/TPlotContext.h"
#include "platform/plot/PlotSurface.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

void showAreas(const std::vector<TFFTArea*>& areas, bool visible) {
  for (TFFTArea* area : areas)
    if (area && area->Limit)
      area->Limit->SetVisible(visible);
}

// Each limit is looked up by handle just before it is deleted, so no stored index has to stay
// valid while others go. The record is deleted even when its limit is not found, and clearing the
// list leaves no dangling pointers.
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

// Without FFT settings the area positions count as frequencies.
bool TFFTAreasOverlay::frequencyUnits() const {
  return context_.FFTControls == nullptr || context_.FFTControls->XAxisFrequency;
}

// Each list is preceded by its size, so moving an area from one list to the other changes the
// inputs. The placed flag tells an area without a limit from one whose lines both stand at 0. On a
// bin axis the bin width is entered as 0, because there it does not affect the masks.
std::vector<double> TFFTAreasOverlay::maskInputs(int bins, double binWidth) const {
  const TFFTControlSettings* controls = context_.FFTControls;
  const bool frequency = frequencyUnits();
  std::vector<double> inputs{static_cast<double>(bins), frequency ? binWidth : 0.0, frequency ? 1.0 : 0.0,
                             controls && controls->IgnoreExclusionMasks ? 1.0 : 0.0};
  for (const std::vector<TFFTArea*>* areas : {&ExclusionAreas, &InclusionAreas}) {
    inputs.push_back(static_cast<double>(areas->size()));
    for (const TFFTArea* area : *areas) {
      const bool placed = area && area->Limit;
      inputs.push_back(placed ? 1.0 : 0.0);
      inputs.push_back(placed ? area->Limit->Line1Position() : 0.0);
      inputs.push_back(placed ? area->Limit->Line2Position() : 0.0);
    }
  }
  return inputs;
}

TBinMasks TFFTAreasOverlay::Masks(int bins, double binWidth) const {
  std::vector<double> inputs = maskInputs(bins, binWidth);
  // Compared as bits: a NaN position is the same input as itself.
  if (!madeFrom_.empty() && inputs.size() == madeFrom_.size() &&
      std::memcmp(inputs.data(), madeFrom_.data(), inputs.size() * sizeof(double)) == 0)
    return made_;
  // The list always holds at least six numbers, four settings and two sizes, so an empty madeFrom_
  // can only mean that no masks have been made yet.
  madeFrom_ = std::move(inputs);
  // Without an area that counts every bin is analysed: no masks, rather than
  // a byte per bin that says so (half a megabyte each at a million points).
  const TFFTControlSettings* controls = context_.FFTControls;
  // Ignored exclusion areas count as none, but a single inclusion area is enough to need real
  // masks, since it rules out the bins it does not cover.
  if ((ExclusionAreas.empty() || (controls && controls->IgnoreExclusionMasks)) && InclusionAreas.empty()) {
    made_ = {nullptr, nullptr, bins > 0};
    return made_;
  }
  // New vectors are allocated for each rebuild, so masks handed out earlier are not overwritten.
  auto exclusion = std::make_shared<std::vector<std::uint8_t>>();
  auto inclusion = std::make_shared<std::vector<std::uint8_t>>();
  UpdateExclusionMask(bins, binWidth, *exclusion);
  UpdateInclusionMask(bins, binWidth, *inclusion);
  bool anyBin = false;
  // A bin counts when it is not excluded and is included; the search stops at the first one. Both
  // masks have the same size, so one index serves both.
  for (std::size_t i = 0; i < exclusion->size() && !anyBin; ++i)
    anyBin = (*exclusion)[i] == 0 && (*inclusion)[i] != 0;
  made_ = {std::move(exclusion), std::move(inclusion), anyBin};
  return made_;
}

// Every entry starts at 0, whatever the caller's vector held, and a negative bin count gives an
// empty mask.
void TFFTAreasOverlay::UpdateExclusionMask(int bins, double binWidth, std::vector<std::uint8_t>& mask) const {
  mask.assign(static_cast<std::size_t>(std::max(bins, 0)), 0);
  const TFFTControlSettings* controls = context_.FFTControls;
  if (controls && controls->IgnoreExclusionMasks)
    return;
  MarkAreaBins(ExclusionAreas, bins, frequencyUnits(), binWidth, mask, logger_);
}

void TFFTAreasOverlay::UpdateInclusionMask(int bins, double binWidth, std::vector<std::uint8_t>& mask) const {
  const std::size_t size = static_cast<std::size_t>(std::max(bins, 0));
  // No inclusion area means no restriction, so the mask is filled with 1; otherwise bins start at
  // 0 and the areas switch them on.
  if (InclusionAreas.empty()) {
    mask.assign(size, 1);
    return;
  }
  mask.assign(size, 0);
  MarkAreaBins(InclusionAreas, bins, frequencyUnits(), binWidth, mask, logger_);
}
