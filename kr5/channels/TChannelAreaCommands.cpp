/*
 * Manages the exclusion and inclusion areas on a channel's spectrum. Each area is a heap object
 * tied to a limit drawn on the plot; the channel's two lists hold the areas, and removeAreas
 * deletes both object and limit. The commands for the two kinds share helpers that take the list
 * or a flag. Adding, removing or moving an area reprocesses the channel's data, whereas showing,
 * hiding and converting units do not.
 */
#include "kr5/channels/TChannelAreaCommands.h"

#include "kr5/channelmodel/TFFTControlSettings.h"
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

bool anyVisible(const std::vector<TFFTArea*>& areas) {
  return std::any_of(areas.begin(), areas.end(),
                     [](const TFFTArea* area) { return area->Limit && area->Limit->Visible(); });
}

} // namespace

TChannelAreaCommands::TChannelAreaCommands(TFormPlotChannel& channel) : channel_(channel) {}

int TChannelAreaCommands::xUnits() const {
  // 1 stands for Hz and 0 for bins. Without FFT controls the answer is Hz, matching the default of
  // TFFTControlSettings.
  return channel_.PlotContext->FFTControls == nullptr || channel_.PlotContext->FFTControls->XAxisFrequency ? 1 : 0;
}

// Creates the limit and its area and puts the area in the list that then owns it. It neither sets
// Modified nor reprocesses; addUserArea does both. The line positions must be in the current X
// axis units, as those are the units recorded for the area.
TFFTArea* TChannelAreaCommands::AddArea(bool exclusion, double line1, double line2) {
  auto* area = new TFFTArea;
  area->LimitIndex = channel_.Plot->AddLimit();
  area->Limit = channel_.Plot->Limit(area->LimitIndex);
  // Recorded so that convertAreas can tell later whether the positions still fit the axis.
  area->XUnits = xUnits();
  kr::PlotLimit& limit = *area->Limit;
  limit.SetStyle(kr::PlotLimitStyle::BandX);
  limit.SetColor(channel_.ToQColor(BlendColors(channel_.BaseColor, channel_.backgroundColor(), 0.7)));
  limit.SetLineWidth(2);
  limit.SetLineStyle(kr::PlotLineStyle::Solid);
  // The fill pattern tells the kinds apart on screen: diagonal for exclusion, horizontal for
  // inclusion.
  limit.SetFillStyle(exclusion ? Qt::BDiagPattern : Qt::HorPattern);
  limit.SetXAxisName(channel_.XAxis->Name());
  limit.SetUserCanMove(true);
  limit.SetLine1Position(line1);
  limit.SetLine2Position(line2);
  limit.SetPopupEnabled(false);
  limit.SetLayer(exclusion ? 94 : 95);
  limit.SetVisible(true);
  limit.SetEnabled(true);
  limit.SetName(QString::asprintf(exclusion ? ExclusionLimitNameFormat : InclusionLimitNameFormat,
                                  channel_.ChannelIndex, area->LimitIndex));
  (exclusion ? channel_.Areas.ExclusionAreas : channel_.Areas.InclusionAreas).push_back(area);
  return area;
}

void TChannelAreaCommands::addUserArea(bool exclusion) {
  // The channel is made active before the area is added, and the user is told of the switch.
  if (!channel_.Active) {
    emit channel_.AppSession().alertRequested(
        QString::asprintf("Changing active channel to <B>%d</B>.", channel_.ChannelIndex));
    channel_.SetChannelActive();
  }
  // The area starts in the middle of the visible range and takes a tenth of it, so it is in view
  // at any zoom. An axis from 0 to 1000 gets lines at 450 and 550.
  const double min = channel_.XAxis->Min();
  const double span = channel_.XAxis->Span();
  AddArea(exclusion, min + 0.45 * span, min + 0.55 * span);
  channel_.Model.Modified = true;
  channel_.ProcessAndPlotData();
}

void TChannelAreaCommands::AddFFTExclusionArea() {
  const TMethodLog log(channel_.Logger, "AddFFTExclusionArea",
                       channelText("AddFFTExclusionArea (Ch %d)", channel_.ChannelIndex));
  addUserArea(true);
}

void TChannelAreaCommands::AddFFTInclusionArea() {
  const TMethodLog log(channel_.Logger, "AddFFTInclusionArea",
                       channelText("AddFFTInclusionArea (Ch %d)", channel_.ChannelIndex));
  addUserArea(false);
}

// An empty list returns early, so a command with nothing to remove neither marks the channel
// modified nor reprocesses it. Otherwise the data is processed once, after the last area is gone.
void TChannelAreaCommands::removeAreas(std::vector<TFFTArea*>& areas) {
  if (areas.empty())
    return;
  while (!areas.empty()) {
    TFFTArea* area = areas.back();
    if (area->Limit) {
      // The current index is asked for by handle, because LimitIndex is the position at creation
      // and deleting other limits can shift it. A limit the plot no longer has gives a negative
      // index and is skipped.
      const int index = channel_.Plot->IndexOfLimit(area->Limit->Handle());
      if (index >= 0)
        channel_.Plot->DeleteLimit(index);
    }
    // The limit is reached through the area, so it has to leave the plot before the area is
    // deleted.
    delete area;
    areas.pop_back();
  }
  channel_.Model.Modified = true;
  channel_.ProcessAndPlotData();
}

void TChannelAreaCommands::RemoveFFTExclusionAreas() {
  const TMethodLog log(channel_.Logger, "RemoveFFTExclusionAreas",
                       channelText("RemoveFFTExclusionAreas (Ch %d)", channel_.ChannelIndex));
  removeAreas(channel_.Areas.ExclusionAreas);
}

void TChannelAreaCommands::RemoveFFTInclusionAreas() {
  const TMethodLog log(channel_.Logger, "RemoveFFTInclusionAreas",
                       channelText("RemoveFFTInclusionAreas (Ch %d)", channel_.ChannelIndex));
  removeAreas(channel_.Areas.InclusionAreas);
}

// These four change only what is drawn. MarkAreaBins does not look at visibility, so a hidden area
// passed to it still marks its bins.
void TChannelAreaCommands::ShowFFTExclusionAreas() { showAreas(channel_.Areas.ExclusionAreas, true); }
void TChannelAreaCommands::HideFFTExclusionAreas() { showAreas(channel_.Areas.ExclusionAreas, false); }
void TChannelAreaCommands::ShowFFTInclusionAreas() { showAreas(channel_.Areas.InclusionAreas, true); }
void TChannelAreaCommands::HideFFTInclusionAreas() { showAreas(channel_.Areas.InclusionAreas, false); }

int TChannelAreaCommands::GetExclusionMaskCount() const {
  return static_cast<int>(channel_.Areas.ExclusionAreas.size());
}
int TChannelAreaCommands::GetInclusionMaskCount() const {
  return static_cast<int>(channel_.Areas.InclusionAreas.size());
}

// One visible area is enough for true; an empty list gives false.
bool TChannelAreaCommands::GetExclusionMasksVisible() const {
  const TMethodLog log(channel_.Logger, "GetExclusionMasksVisible");
  return anyVisible(channel_.Areas.ExclusionAreas);
}

bool TChannelAreaCommands::GetInclusionMasksVisible() const {
  const TMethodLog log(channel_.Logger, "GetInclusionMasksVisible");
  return anyVisible(channel_.Areas.InclusionAreas);
}

// The index only says which limit moved now; the area is matched by the
// limit itself, so other limits coming and going do not mislead it.
void TChannelAreaCommands::LimitLineMoved(int limitIndex) {
  const TMethodLog log(channel_.Logger, "LimitLineMoved", channelText("LimitLineMoved (Ch %d)", channel_.ChannelIndex));
  const kr::PlotLimit* moved = channel_.Plot->Limit(limitIndex);
  if (moved == nullptr)
    return;
  auto holds = [moved](const std::vector<TFFTArea*>& areas) {
    return std::any_of(areas.begin(), areas.end(), [moved](const TFFTArea* area) { return area->Limit == moved; });
  };
  // Limits that belong to no area are ignored, so moving one of them does not trigger reprocessing
  // here.
  if (holds(channel_.Areas.ExclusionAreas) || holds(channel_.Areas.InclusionAreas))
    channel_.ProcessAndPlotData();
}

// Before the first spectrum the bin width is 0: the positions stay in the
// units they have and are converted once a width is known.
void TChannelAreaCommands::convertAreas(std::vector<TFFTArea*>& areas, bool exclusion) {
  const int units = xUnits();
  const double binWidth = channel_.Model.BinWidth;
  // Written as a negation so that a NaN width is turned away along with zero and negative ones.
  if (!(binWidth > 0.0))
    return;
  // The position events stay detached until this function returns. Otherwise each rescaled line
  // could arrive as a user's move and set off reprocessing while some areas are still in the old
  // units.
  const kr::PlotEventDetach hold1(channel_.Plot->OnLimitLine1PositionChange);
  const kr::PlotEventDetach hold2(channel_.Plot->OnLimitLine2PositionChange);
  for (TFFTArea* area : areas) {
    // Areas already in the wanted units are skipped, which makes repeated calls harmless. With a
    // bin width of 100 Hz, lines at bins 20 and 30 become 2000 and 3000 Hz once; scaling them
    // again would put them far off.
    if (area->XUnits == units)
      continue;
    if (exclusion)
      ScaleExclusionAreaPositions(*area, units, binWidth);
    else
      ScaleInclusionAreaPositions(*area, units, binWidth);
    // Set only after scaling, so the recorded units describe the positions the area now has.
    area->XUnits = units;
  }
}

// Brings the areas into line with the axis after a switch between Hz and bins. It does not
// reprocess, and areas already in step are left alone.
void TChannelAreaCommands::UpdateExclusionAreas() {
  const TMethodLog log(channel_.Logger, "UpdateExclusionAreas",
                       channelText("UpdateExclusionAreas (Ch %d)", channel_.ChannelIndex));
  convertAreas(channel_.Areas.ExclusionAreas, true);
}

void TChannelAreaCommands::UpdateInclusionAreas() {
  const TMethodLog log(channel_.Logger, "UpdateInclusionAreas",
                       channelText("UpdateInclusionAreas (Ch %d)", channel_.ChannelIndex));
  convertAreas(channel_.Areas.InclusionAreas, false);
}
