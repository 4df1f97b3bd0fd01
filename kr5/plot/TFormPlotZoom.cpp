// The plot window's zoom: data extent, zoom sliders and tables, fit and
// reset commands, the X scroll bar's range and the refresh after new data.
#include "kr5/plot/TFormPlot.h"

#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/TPlotGridsPanel.h"
#include "kr5/plot/ZoomTables.h"
#include "platform/plot/PlotEventDetach.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

bool isSpectrum(int plotType) { return plotType == 2 || plotType == 6; }

} // namespace

// The slider handlers look up their factor here by slider position, so the tables must be filled
// before a slider moves.
void TFormPlot::UpdateZoomTables() {
  const TMethodLog log(Logger, "UpdateZoomTables");
  YZoomTable = MakeZoomTable(YZoomSteps, 2.5, 0.02);
  XZoomTable = MakeZoomTable(XZoomSteps, 1.0, 0.005);
}

void TFormPlot::ClearChannelData() {
  const TMethodLog log(Logger, "ClearChannelData");
  for (TFormPlotChannel* channel : Channels)
    if (channel)
      channel->Clear();
}

// The data goes first, so that the closing ChannelDataChanged counts no points and disables the
// actions that need data. Its null argument means that no channel has new data, so the axes are
// not rescaled.
void TFormPlot::ClearPlot() {
  const TMethodLog log(Logger, "ClearPlot");
  ClearChannelData();
  PlotPointCount = 0;
  ActionPlotReadouts->setChecked(false);
  ActionTimeDomainExecute();
  SetPlotNames();
  ChannelDataChanged(nullptr);
}

// Works out the extent that covers the traces of all channels with points: X from 0 to 10 and from
// 5 to 20 gives 0 to 20. Without points it is 0 to 100, so the scroll bar and the zoom still have
// a range to work with.
void TFormPlot::GetRunningChannelValues() {
  const TMethodLog log(Logger, "GetRunningChannelValues");
  if (PlotPointCount <= 0) {
    RunningXMin = RunningYMin = 0.0;
    RunningXMax = RunningYMax = 100.0;
    return;
  }
  // The limits start inside out, so that data within 1e9 of zero replaces them at the first trace.
  RunningXMin = RunningYMin = 1e9;
  RunningXMax = RunningYMax = -1e9;
  for (const TFormPlotChannel* channel : Channels) {
    if (channel == nullptr || channel->PlotChannel->Count() == 0)
      continue;
    const kr::PlotTrace& trace = *channel->PlotChannel;
    RunningXMin = std::min(RunningXMin, trace.DataMinX());
    RunningXMax = std::max(RunningXMax, trace.DataMaxX());
    RunningYMin = std::min(RunningYMin, trace.DataMinY());
    RunningYMax = std::max(RunningYMax, trace.DataMaxY());
  }
}

// The plot types stay to be chosen without data, so that a capture can go
// straight into the view asked for.
void TFormPlot::setDataActionsEnabled(bool hasPoints) {
  for (QAction* action :
       {ActionClearChannels, ActionCopyToClipboard, ActionCursorReadout, ActionPlotReadouts, ActionPrintPlot,
        ActionResetXAxisZoom, ActionResetYAxisZoom, ActionResetZoom, ActionXAxisZoomToFit, ActionYAxisZoomToFit})
    action->setEnabled(hasPoints);
  for (QWidget* control :
       std::initializer_list<QWidget*>{Grids->AdvEditXAxisSpan, ScrollBarXAxis, VrSliderZoomXAxis, VrSliderZoomYAxis})
    control->setEnabled(hasPoints);
  if (!hasPoints) {
    ActionSendToDAC->setEnabled(false);
    ActionYFullScale->setEnabled(false);
    // The type buttons act on their toggle: only show the type the plot has.
    checkPlotTypeAction();
    return;
  }
  int dacs = 0;
  // The count comes back through the pointer, so a receiver has to answer before emit returns.
  // With none connected it stays 0 and the action stays disabled.
  emit AppSession.dacDeviceCountRequested(&dacs);
  ActionSendToDAC->setEnabled(dacs > 0);
  // Full scale is a view of codes: time domain and histogram.
  ActionYFullScale->setEnabled(PlotType == 1 || PlotType == 3);
}

// Brings the window in line with the channels after data has come or gone. The point count comes
// first because the actions, the extents and the scroll bar depend on it, and the extents must be
// known before rescaleFor uses them.
void TFormPlot::ChannelDataChanged(TFormPlotChannel* channel) {
  const TMethodLog log(Logger, "ChannelDataChanged");
  PlotPointCount = 0;
  for (const TFormPlotChannel* each : Channels)
    if (each)
      PlotPointCount = std::max(PlotPointCount, static_cast<int>(each->PlotChannel->Count()));

  bool anyReimport = false;
  // Entry i belongs to channel slot i - 1; entry 0 stands for the active channel and is set after
  // the loop.
  for (std::size_t i = 1; i < ReimportActions.size(); ++i) {
    const TFormPlotChannel* owner = i <= Channels.size() ? Channels[i - 1] : nullptr;
    const QString name = owner ? owner->Model.ImportFileName : QString();
    const bool available = !name.isEmpty() && QFileInfo::exists(name);
    ReimportActions[i]->setEnabled(available);
    anyReimport = anyReimport || available;
  }
  if (!ReimportActions.empty()) {
    const QString active = ActiveChannel ? ActiveChannel->Model.ImportFileName : QString();
    ReimportActions.front()->setEnabled(!active.isEmpty() && QFileInfo::exists(active));
  }
  PopupMenuReloadImported->setEnabled(anyReimport);
  if (Logger)
    Logger->InfoFmt("Plot data points: %d", PlotPointCount);
  setDataActionsEnabled(PlotPointCount > 0);
  updateAreaChannelMenus();
  // Without a particular channel there is nothing to rescale for, and only the scroll bar is
  // brought up to date.
  if (channel == nullptr) {
    SetScrollBarParameters();
    return;
  }
  if (Logger)
    Logger->InfoFmt("Channel No: %d", channel->ChannelIndex);
  GetRunningChannelValues();
  if (Logger) {
    Logger->InfoFmt("ForceRescalePlot: %s", channel->RescaleAxes ? "true" : "false");
    Logger->InfoFmt("RescalePlot: %s", PlotInfo->RescaleRequested ? "true" : "false");
  }
  if ((channel->RescaleAxes || PlotInfo->RescaleRequested) && channel->PlotChannel->Count() > 0)
    rescaleFor(*channel);
  SetScrollBarParameters();
  if (ActiveChannel && ActiveChannel->PlotChannel->Count() > 0) {
    // The trace holds the channel's plot data: summed from the model's own
    // array, not point by point through the plot's container, which took
    // about 11 ms a block at a million points.
    const std::vector<double>& y = ActiveChannel->Model.PlotData.Y;
    // The smaller of the two counts keeps the sum inside the model's array.
    const std::size_t count = std::min(ActiveChannel->PlotChannel->Count(), y.size());
    ActiveChannelMeanY =
        std::accumulate(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(count), 0.0) / static_cast<double>(count);
  }
}

void TFormPlot::rescaleFor(TFormPlotChannel& channel) {
  // The request is used up here, so later blocks leave the zoom the user has chosen unless a
  // rescale is asked for again.
  channel.RescaleAxes = false;
  const kr::PlotTrace& trace = *channel.PlotChannel;
  // The spacing comes from the first two points; a single point has none and counts as 1.
  XIncrement = trace.Count() > 1 ? trace.X(1) - trace.X(0) : 1.0;
  if (Logger)
    Logger->InfoFmt("Changing XAxis->Min from %s to %s", QString::number(Plot->XAxis().Min()),
                    QString::number(RunningXMin));
  // One spacing is added so that the last point has its full width: points at 0 to 999 give 1000.
  // A spectrum shows all of that, other types start with a tenth, here 100.
  const double whole = RunningXMax - RunningXMin + XIncrement;
  const bool spectrum = isSpectrum(PlotType);
  const double span = spectrum ? whole : whole * 0.1;
  {
    const kr::PlotEventDetach holdMin(Plot->OnXAxisMinChange);
    const kr::PlotEventDetach holdSpan(Plot->OnXAxisSpanChange);
    Plot->XAxis().SetMinSpan(RunningXMin, span);
  }
  // Later span changes and the X reset are measured against this span, so it must be set before
  // the reset below.
  DefaultXAxisSpan = span;
  SetZoomSliderPosition(VrSliderZoomXAxis, spectrum ? VrSliderZoomXAxis->minimum() : XSliderCentre);
  YAxisZoomToFit();
  // In the time domain this keeps the tenth just set, while for the other types it ends in a fit
  // to the whole extent.
  ActionResetXAxisZoomExecute();
}

void TFormPlot::SetXAxisZoomSliderPosition(double factor) {
  const TMethodLog log(Logger, "SetXAxisZoomSliderPosition");
  SetZoomSliderPosition(VrSliderZoomXAxis, ZoomSliderPositionFor(XZoomTable, factor));
}

void TFormPlot::SetYAxisZoomSliderPosition(double factor) {
  const TMethodLog log(Logger, "SetYAxisZoomSliderPosition");
  if (Logger) {
    Logger->InfoFmt("ZoomPercent: %s", QString::number(factor));
    Logger->InfoFmt("YAxisSliderZoomTableSize: %d", static_cast<int>(YZoomTable.size()));
  }
  SetZoomSliderPosition(VrSliderZoomYAxis, ZoomSliderPositionFor(YZoomTable, factor));
}

void TFormPlot::SetZoomSliderPosition(QSlider* slider, int position) {
  {
    // A blocked slider does not report the new value, so the change handler does not set the axis
    // a second time. The label precision has to be adjusted separately for that reason.
    const QSignalBlocker hold(slider);
    slider->setValue(position);
  }
  if (slider == VrSliderZoomYAxis)
    SetYAxisPrecision(Plot->YAxis().Span());
  else
    SetXAxisPrecision(Plot->XAxis().Span());
}

void TFormPlot::VrSliderZoomXAxisChange() {
  const TMethodLog log(Logger, "VrSliderZoomXAxisChange");
  const int position = VrSliderZoomXAxis->value();
  if (Logger)
    Logger->InfoFmt("Slider Pos: %d", position);
  // The middle is read before the span changes, so that the zoom keeps the centre of the view in
  // place.
  const double middle = Plot->XAxis().Min() + Plot->XAxis().Span() / 2.0;
  const double factor = XZoomTable[static_cast<std::size_t>(std::clamp(position, 0, XZoomSteps - 1))];
  if (Logger)
    Logger->InfoFmt("XAxisZoomPercent: %f, DefaultXAxisSpan: %f", factor, DefaultXAxisSpan);
  const double span = factor * RunningXMax;
  {
    const kr::PlotEventDetach hold(Plot->OnXAxisSpanChange);
    Plot->XAxis().SetSpan(span);
  }
  // The scroll bar's page depends on the span, so it is worked out after the new span is set.
  SetScrollBarParameters();
  SetXAxisPrecision(span);
  // The view never starts below 0: a middle of 30 with a span of 100 would start at -20 and starts
  // at 0 instead.
  Plot->XAxis().SetMin(std::max(0.0, middle - span / 2.0));
}

void TFormPlot::VrSliderZoomYAxisChange() {
  const TMethodLog log(Logger, "VrSliderZoomYAxisChange");
  const double middle = Plot->YAxis().Min() + Plot->YAxis().Span() / 2.0;
  // The clamp keeps a slider position outside the table on its first or last step.
  YZoomFactor = YZoomTable[static_cast<std::size_t>(std::clamp(VrSliderZoomYAxis->value(), 0, YZoomSteps - 1))];
  const double span = YZoomFactor * DefaultYAxisSpan;
  {
    const kr::PlotEventDetach hold(Plot->OnYAxisSpanChange);
    Plot->YAxis().SetSpan(span);
  }
  SetYAxisPrecision(span);
  // With a view from 0 to 100, a factor of 0.5 and a default span of 100, the axis runs from 25 to
  // 75. Unlike the X axis it may go below 0.
  Plot->YAxis().SetMin(middle - span / 2.0);
}

void TFormPlot::PlotXAxisSpanChange(double span) {
  // Before the first rescale there may be no default span to divide by. Afterwards a span of 25
  // against a default of 100 gives the factor 0.25.
  if (DefaultXAxisSpan > 0.0)
    SetXAxisZoomSliderPosition(span / DefaultXAxisSpan);
}

void TFormPlot::PlotYAxisSpanChange(double span) {
  // The factor is capped at 1, so a span wider than the default leaves the slider at the place for
  // the full default span.
  if (DefaultYAxisSpan > 0.0)
    SetYAxisZoomSliderPosition(std::clamp(span / DefaultYAxisSpan, 0.0, 1.0));
}

void TFormPlot::ActionXAxisZoomToFitExecute() {
  const TMethodLog log(Logger, "ActionXAxisZoomToFitExecute");
  GetRunningChannelValues();
  // Points that all share one X give no span, so the axis then stays as it is.
  if (PlotPointCount > 0 && RunningXMax > RunningXMin)
    setPlotXMinSpan(RunningXMin, RunningXMax - RunningXMin);
  SetZoomSliderPosition(VrSliderZoomXAxis, VrSliderZoomXAxis->minimum());
  SetScrollBarParameters();
}

void TFormPlot::ActionYAxisZoomToFitExecute() {
  const TMethodLog log(Logger, "ActionZoomToFitYAxisExecute");
  // In the time domain fitting means the whole range of codes, not the extent of the data.
  if (PlotType == 1)
    ZoomYAxisToFullScale();
  else
    YAxisZoomToFit();
}

void TFormPlot::YAxisZoomToFit() {
  const TMethodLog log(Logger, "YAxisZoomToFit");
  // The lower bound keeps the span above zero for flat data: values that are all 5 are shown from
  // 5 to 5.1.
  const double span = std::max(RunningYMax - RunningYMin, 0.1);
  {
    const kr::PlotEventDetach hold(Plot->OnYAxisSpanChange);
    Plot->YAxis().SetMinSpan(RunningYMin, span);
  }
  // This span becomes factor 1 for the Y slider.
  DefaultYAxisSpan = span;
  YZoomFactor = 1.0;
}

void TFormPlot::ActionResetYAxisZoomExecute() {
  const TMethodLog log(Logger, "ActionResetYAxisZoomExecute");
  const double range = RunningYMax - RunningYMin;
  // Flat data has no extent to frame: the axis stays where it is.
  if (!(range > 0.0))
    return;
  // A tenth of the range is left free on both sides: data from 0 to 100 is framed from -10 to 110,
  // a span of 120 and a factor of 1.2.
  const double margin = 0.1 * range;
  const double span = range + 2.0 * margin;
  {
    const kr::PlotEventDetach hold(Plot->OnYAxisSpanChange);
    Plot->YAxis().SetMinSpan(RunningYMin - margin, span);
  }
  YZoomFactor = span / range;
  SetYAxisZoomSliderPosition(YZoomFactor);
}

void TFormPlot::ActionResetXAxisZoomExecute() {
  const TMethodLog log(Logger, "ActionResetXAxisZoomExecute");
  const double middle = Plot->XAxis().Min() + Plot->XAxis().Span() / 2.0;
  {
    const kr::PlotEventDetach hold(Plot->OnXAxisSpanChange);
    Plot->XAxis().SetSpan(DefaultXAxisSpan);
  }
  // The time domain returns to the default span around the present middle; the other types show
  // their whole extent.
  if (PlotType != 1) {
    ActionXAxisZoomToFitExecute();
  } else {
    Plot->XAxis().SetMin(std::max(0.0, middle - DefaultXAxisSpan / 2.0));
    SetZoomSliderPosition(VrSliderZoomXAxis, XSliderCentre);
  }
  // The range must come before the value, because a scroll bar forces its value into the range it
  // has at that time.
  SetScrollBarParameters();
  SetScrollBarXAxis(Plot->XAxis().Min());
}

void TFormPlot::ActionResetZoomExecute() {
  const TMethodLog log(Logger, "ActionResetZoomExecute");
  if (PlotPointCount <= 0)
    return;
  // The X fit comes first because it refreshes the running extents, which the Y fit reads.
  ActionXAxisZoomToFitExecute();
  ActionYAxisZoomToFitExecute();
}

void TFormPlot::SetXAxisPrecision(double span) {
  int precision = 0;
  // The narrower the span, the more digits are needed to tell neighbouring labels apart: a span of
  // 5e6 gets 4 and one of 500 gets 8.
  if (isSpectrum(PlotType) && PlotContext.FFTControls->XAxisFrequency)
    precision = span > 1e7 ? 3 : span > 1e6 ? 4 : span > 1e5 ? 5 : span > 1e4 ? 6 : span > 1e3 ? 7 : 8;
  kr::PlotAxis& axis = Plot->XAxis();
  axis.SetLabelFormat(axis.LabelFormat(), precision, axis.PrecisionStyle());
}

void TFormPlot::SetYAxisPrecision(double span) {
  // A spectrum span of 50 gets no decimals, 5 gets one and 0.5 gets two. The other types are
  // labelled without decimals.
  const int precision = isSpectrum(PlotType) ? (span > 10.0 ? 0 : span > 1.0 ? 1 : 2) : 0;
  kr::PlotAxis& axis = Plot->YAxis();
  axis.SetLabelFormat(axis.LabelFormat(), precision, axis.PrecisionStyle());
}

void TFormPlot::SetScrollBarParameters() {
  ScrollRange = XScrollRange::For(PlotPointCount > 0, RunningXMin, RunningXMax, Plot->XAxis().Span(), ScrollRange);
  // Changing the range can shift the bar's value, which must not scroll the plot. With a maximum
  // of 1000 and a page of 100 the last position is 900.
  const QSignalBlocker hold(ScrollBarXAxis);
  // The bar's positions run to the start of its last page.
  ScrollBarXAxis->setRange(ScrollRange.Minimum,
                           std::max(ScrollRange.Minimum, ScrollRange.Maximum - ScrollRange.PageSize));
  ScrollBarXAxis->setPageStep(std::max(ScrollRange.PageSize, 1));
  ScrollBarXAxis->setSingleStep(ScrollRange.PageStep);
}

void TFormPlot::SetScrollBarXAxis(double xMin) {
  const QSignalBlocker hold(ScrollBarXAxis);
  ScrollBarXAxis->setValue(XScrollRange::PositionFor(xMin));
}

// Sets both values with the minimum and span handlers detached, so the caller has to bring the
// slider and the scroll bar up to date, as ActionXAxisZoomToFitExecute does.
void TFormPlot::setPlotXMinSpan(double xMin, double xSpan) {
  const kr::PlotEventDetach holdMin(Plot->OnXAxisMinChange);
  const kr::PlotEventDetach holdSpan(Plot->OnXAxisSpanChange);
  Plot->XAxis().SetMinSpan(xMin, xSpan);
}
