/*
 * Manages the bands on the X axis that mark parts of the spectrum for exclusion from or inclusion
 * in the FFT analysis. A band is a TFFTArea paired with a movable plot limit and kept in one of
 * the two lists in Areas. Adding, removing or dragging a band ends in ProcessAndPlotData so that
 * the results follow, whereas showing, hiding and converting units do not. XUnits records which
 * units a band's positions are in, so that a switch of the axis converts them once.
 */
#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/core/Session.h"
#include "kr5/core/SharedConstants.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/plot/PlotUtility.h"
#include "platform/plot/PlotEventDetach.h"
#include "platform/plot/PlotSurface.h"

#include <algorithm>

namespace {

QString channelText(const char* format, int channel) { return QString::asprintf(format, channel); }

void showAreas(std::vector<TFFTArea*>& areas, bool visible) {
  for (TFFTArea* area : areas)
    if (area->Limit)
      area->Limit->SetVisible(visible);
}

// One visible limit is enough; an empty list gives false.
bool anyVisible(const std::vector<TFFTArea*>& areas) {
  return std::any_of(areas.begin(), areas.end(),
                     [](const TFFTArea* area) { return area->Limit && area->Limit->Visible(); });
}

} // namespace

// Returns 1 for a frequency axis and 0 otherwise; without FFT controls, frequency is assumed.
int TFormPlotChannel::xUnits() const {
  return PlotContext->FFTControls == nullptr || PlotContext->FFTControls->XAxisFrequency ? 1 : 0;
}

// The list owns the new area, and removeAreas frees it. line1 and line2 must be in the units the
// axis has now, because XUnits is set to those.
TFFTArea* TFormPlotChannel::addArea(bool exclusion, double line1, double line2) {
  auto* area = new TFFTArea;
  area->LimitIndex = Plot->AddLimit();
  area->Limit = Plot->Limit(area->LimitIndex);
  area->XUnits = xUnits();
  kr::PlotLimit& limit = *area->Limit;
  limit.SetStyle(kr::PlotLimitStyle::BandX);
  limit.SetColor(ToQColor(BlendColors(BaseColor, backgroundColor(), 0.7)));
  limit.SetLineWidth(2);
  limit.SetLineStyle(kr::PlotLineStyle::Solid);
  limit.SetFillStyle(exclusion ? Qt::BDiagPattern : Qt::HorPattern);
  limit.SetXAxisName(XAxis->Name());
  limit.SetUserCanMove(true);
  limit.SetLine1Position(line1);
  limit.SetLine2Position(line2);
  limit.SetPopupEnabled(false);
  // Both kinds lie between the ACPR bands at 92 and the harmonic marks at 96, so they stay below
  // the traces too.
  limit.SetLayer(exclusion ? 94 : 95);
  limit.SetVisible(true);
  limit.SetEnabled(true);
  limit.SetName(QString::asprintf(exclusion ? ExclusionLimitNameFormat : InclusionLimitNameFormat, ChannelIndex,
                                  area->LimitIndex));
  (exclusion ? Areas.ExclusionAreas : Areas.InclusionAreas).push_back(area);
  return area;
}

void TFormPlotChannel::addUserArea(bool exclusion) {
  if (!Active) {
    emit session_.alertRequested(QString::asprintf("Changing active channel to <B>%d</B>.", ChannelIndex));
    SetChannelActive();
  }
  // Read after the channel has become active, since that can change the extent of the X axis.
  const double min = XAxis->Min();
  const double span = XAxis->Span();
  // The new area covers the middle tenth of the visible axis: 450 to 550 when the axis runs from 0
  // to 1000.
  addArea(exclusion, min + 0.45 * span, min + 0.55 * span);
  // Areas count as changes to the channel, so closing one that was loaded from a file brings up
  // the save question.
  Model.Modified = true;
  ProcessAndPlotData();
}

void TFormPlotChannel::AddFFTExclusionArea() {
  const TMethodLog log(Logger, "AddFFTExclusionArea", channelText("AddFFTExclusionArea (Ch %d)", ChannelIndex));
  addUserArea(true);
}

void TFormPlotChannel::AddFFTInclusionArea() {
  const TMethodLog log(Logger, "AddFFTInclusionArea", channelText("AddFFTInclusionArea (Ch %d)", ChannelIndex));
  addUserArea(false);
}

void TFormPlotChannel::removeAreas(std::vector<TFFTArea*>& areas) {
  // With nothing to remove, the channel is not marked as modified and its data is not processed
  // again.
  if (areas.empty())
    return;
  while (!areas.empty()) {
    TFFTArea* area = areas.back();
    if (area->Limit) {
      // The stored LimitIndex may be out of date once other limits have been deleted, so the index
      // is looked up by handle.
      const int index = Plot->IndexOfLimit(area->Limit->Handle());
      if (index >= 0)
        Plot->DeleteLimit(index);
    }
    delete area;
    areas.pop_back();
  }
  Model.Modified = true;
  ProcessAndPlotData();
}

void TFormPlotChannel::RemoveFFTExclusionAreas() {
  const TMethodLog log(Logger, "RemoveFFTExclusionAreas", channelText("RemoveFFTExclusionAreas (Ch %d)", ChannelIndex));
  removeAreas(Areas.ExclusionAreas);
}

void TFormPlotChannel::RemoveFFTInclusionAreas() {
  const TMethodLog log(Logger, "RemoveFFTInclusionAreas", channelText("RemoveFFTInclusionAreas (Ch %d)", ChannelIndex));
  removeAreas(Areas.InclusionAreas);
}

// These four change visibility only: a hidden area stays in its list and still counts in the mask
// counts.
void TFormPlotChannel::ShowFFTExclusionAreas() { showAreas(Areas.ExclusionAreas, true); }
void TFormPlotChannel::HideFFTExclusionAreas() { showAreas(Areas.ExclusionAreas, false); }
void TFormPlotChannel::ShowFFTInclusionAreas() { showAreas(Areas.InclusionAreas, true); }
void TFormPlotChannel::HideFFTInclusionAreas() { showAreas(Areas.InclusionAreas, false); }

int TFormPlotChannel::GetExclusionMaskCount() const { return static_cast<int>(Areas.ExclusionAreas.size()); }
int TFormPlotChannel::GetInclusionMaskCount() const { return static_cast<int>(Areas.InclusionAreas.size()); }

bool TFormPlotChannel::GetExclusionMasksVisible() const {
  const TMethodLog log(Logger, "GetExclusionMasksVisible");
  return anyVisible(Areas.ExclusionAreas);
}

bool TFormPlotChannel::GetInclusionMasksVisible() const {
  const TMethodLog log(Logger, "GetInclusionMasksVisible");
  return anyVisible(Areas.InclusionAreas);
}

// The index only says which limit moved now; the area is matched by the
// limit itself, so other limits coming and going do not mislead it.
void TFormPlotChannel::LimitLineMoved(int limitIndex) {
  const TMethodLog log(Logger, "LimitLineMoved", channelText("LimitLineMoved (Ch %d)", ChannelIndex));
  const kr::PlotLimit* moved = Plot->Limit(limitIndex);
  if (moved == nullptr)
    return;
  auto holds = [moved](const std::vector<TFFTArea*>& areas) {
    return std::any_of(areas.begin(), areas.end(), [moved](const TFFTArea* area) { return area->Limit == moved; });
  };
  // A limit that belongs to neither list, such as another channel's area, causes no processing
  // here.
  if (holds(Areas.ExclusionAreas) || holds(Areas.InclusionAreas))
    ProcessAndPlotData();
}

// Before the first spectrum the bin width is 0: the positions stay in the
// units they have and are converted once a width is known.
void TFormPlotChannel::convertAreas(std::vector<TFFTArea*>& areas, bool exclusion) {
  const int units = xUnits();
  const double binWidth = Model.BinWidth;
  // Written as a negation so that a NaN width is refused along with zero and negative ones.
  if (!(binWidth > 0.0))
    return;
  // Scaling moves the limit lines. Both position events are detached meanwhile, so these moves are
  // not taken for the user dragging a line.
  const kr::PlotEventDetach hold1(Plot->OnLimitLine1PositionChange);
  const kr::PlotEventDetach hold2(Plot->OnLimitLine2PositionChange);
  for (TFFTArea* area : areas) {
    // Scaling an area already in the wanted units would shift its positions, so it is skipped; a
    // second call with unchanged units does nothing.
    if (area->XUnits == units)
      continue;
    if (exclusion)
      ScaleExclusionAreaPositions(*area, units, binWidth);
    else
      ScaleInclusionAreaPositions(*area, units, binWidth);
    area->XUnits = units;
  }
}

void TFormPlotChannel::UpdateExclusionAreas() {
  const TMethodLog log(Logger, "UpdateExclusionAreas", channelText("UpdateExclusionAreas (Ch %d)", ChannelIndex));
  convertAreas(Areas.ExclusionAreas, true);
}

void TFormPlotChannel::UpdateInclusionAreas() {
  const TMethodLog log(Logger, "UpdateInclusionAreas", channelText("UpdateInclusionAreas (Ch %d)", ChannelIndex));
  convertAreas(Areas.InclusionAreas, false);
}
