// The plot window's plot types: entering a type, the type actions' states
// and the axes' label formats of each type.
#include "kr5/plot/TFormPlot.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/TChannelDataLink.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/FrequencyAxisLabel.h"
#include "kr5/plot/tools/PlotAreaTool.h"
#include "kr5/plot/tools/PlotTool.h"
#include "kr5/plot/tools/PlotZoomTool.h"
#include "kr5/readouts/TFormPlotReadoutsPanel.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The busy cursor for the life of the object.
class BusyCursor {
public:
  BusyCursor() { UiServices::Current().SetOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { UiServices::Current().RestoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

void TFormPlot::checkPlotTypeAction() {
  for (const PlotTypeRow& type : PlotTypeTable()) {
    QAction* action = Action(type.Command);
    const QSignalBlocker quiet(action);
    action->setChecked(type.Number == PlotType);
  }
}

void TFormPlot::ExecuteModeAction(int mode) {
  const PlotTypeRow* entered = FindPlotType(mode);
  if (entered == nullptr)
    return;
  if (entered->Spectrum()) {
    if (PlotType == mode) {
      if (Logger)
        Logger->Info(entered->TwoTone ? "Plot already in 2-tone FFT mode" : "Plot already in FFT mode");
      checkPlotTypeAction();
      return;
    }
    if (Logger)
      Logger->Info("Plot not in FFT mode, setting FFT mode");
  }
  for (const PlotTypeRow& type : PlotTypeTable()) {
    QAction* action = Action(type.Command);
    const QSignalBlocker quiet(action);
    action->setChecked(type.Number == mode);
  }
  if (!entered->Spectrum())
    for (TFormPlotChannel* channel : Channels)
      if (channel) {
        channel->HarmonicMarks.SetShown(false);
        channel->IMDMarks.SetShown(false);
        channel->ACPRBands.SetShown(false);
        channel->NoiseLines.SetShown(false);
      }
  for (const auto& each : tools_)
    each->PlotTypeChanged(*entered);
  setFFTActions(entered->Spectrum());
  Plot->BeginUpdate();
  SetPlotType(mode);
  TPlotTypeView& view = TypeViews[static_cast<std::size_t>(mode)];
  if (entered->OverCodes() && view.FirstUse) {
    view.FirstUse = false;
    Zoom().ActionXAxisZoomToFitExecute();
  }
  setModeLabelFormats(mode);
  Plot->EndUpdate();
}

void TFormPlot::setModeLabelFormats(int mode) {
  const PlotTypeRow& type = PlotTypeOf(mode);
  AxisLabelStyle x = type.XLabels;
  if (type.Spectrum())
    x = SpectrumXLabels(PlotContext.FFTControls == nullptr || PlotContext.FFTControls->XAxisFrequency);
  Plot->XAxis().SetLabelFormat(x.Format, x.Precision, x.Style);
  Plot->YAxis().SetLabelFormat(type.YLabels.Format, type.YLabels.Precision, type.YLabels.Style);
  setAxisTitles();
}

void TFormPlot::setAxisTitles() {
  const PlotTypeRow& type = PlotTypeOf(PlotType);
  QString x = QString::fromUtf8(type.XTitle);
  QString y = QString::fromUtf8(type.YTitle);
  if (type.Spectrum()) {
    x = QString::fromUtf8(
        SpectrumXTitle(PlotContext.FFTControls == nullptr || PlotContext.FFTControls->XAxisFrequency));
    y += PlotContext.dBUnits == 1 ? QStringLiteral(" (dBFS)") : QStringLiteral(" (dBc)");
  }
  Plot->XAxis().SetTitle(x);
  Plot->YAxis().SetTitle(y);
}

void TFormPlot::plotXAxisCustomizeLabel(QString& label) {
  if (PlotTypeOf(PlotType).Spectrum() && PlotContext.FFTControls->XAxisFrequency)
    label = FrequencyAxisLabel(label, Plot->XAxis().Span());
}

void TFormPlot::SetPlotType(int plotType) {
  const TMethodLog log(Logger, "SetPlotType");
  const BusyCursor busy;
  const PlotTypeRow* type = FindPlotType(plotType);
  if (plotType == PlotType || type == nullptr)
    return;
  TPlotTypeView& old = TypeViews[static_cast<std::size_t>(std::clamp(PlotType, 0, kTwoToneFFTPlot))];
  old.XAxisMin = Plot->XAxis().Min();
  old.XAxisSpan = Plot->XAxis().Span();
  old.YAxisMin = Plot->YAxis().Min();
  old.YAxisSpan = Plot->YAxis().Span();
  // A view kept while no channel held data fits no data: the mode is fitted
  // again when it is next entered, as on its first entry.
  const bool hasData = std::any_of(Channels.begin(), Channels.end(), [](const TFormPlotChannel* channel) {
    return channel && !channel->RawData.Y.empty();
  });
  if (!hasData)
    old.FirstUse = true;
  PlotType = plotType;
  PlotContext.PlotType = plotType;
  TPlotTypeView& entered = TypeViews[static_cast<std::size_t>(plotType)];
  Plot->BeginUpdate();
  Plot->XAxis().SetMinSpan(entered.XAxisMin, entered.XAxisSpan);
  Plot->YAxis().SetMinSpan(entered.YAxisMin, entered.YAxisSpan);
  for (TFormPlotChannel* channel : Channels) {
    if (channel == nullptr)
      continue;
    // A spectrum is fitted once, by the first channel; the code types keep
    // FirstUse for their action, which fits the X axis.
    if (entered.FirstUse) {
      entered.FirstUse = type->OverCodes();
      channel->RescaleAxes = true;
    }
    channel->SetPlotType(plotType);
  }
  if (ReadoutsPanel)
    ReadoutsPanel->SetPlotType(plotType);
  Plot->EndUpdate();
}

void TFormPlot::SetPlotDataType() {
  for (const char* command : {"ActionHistogram", "ActionINL", "ActionDNL"})
    Action(command)->setEnabled(true);
  const bool histogramData = PlotInfo->DataType == 1;
  PlotType = histogramData ? kHistogramPlot : kTimeDomainPlot;
  PlotContext.PlotType = PlotType;
  // Histogram data is shown over codes only.
  for (const PlotTypeRow& type : PlotTypeTable())
    if (!type.OverCodes())
      Action(type.Command)->setEnabled(!histogramData);
  checkPlotTypeAction();
}

void TFormPlot::setFFTActions(bool enable) {
  const bool allowed =
      enable && Environment.DataLink && Environment.DataLink->DataSource() == TChannelDataLink::dsHardware;
  emit session_.fftAveragingAllowed(allowed);
}

void TFormPlot::SetFFTAveraging(bool on) {
  if (Logger)
    Logger->InfoFmt("SetFFTAveraging, State = %s", on ? "true" : "false");
  FFTAveraging = on;
  if (ActiveChannel == nullptr)
    return;
  ActiveChannel->SetFFTAveraging(on);
  // The block shown goes through again with the switch; its results come in
  // as a block's do. Waiting here for them held the window for the block
  // being analysed and this one, as a window change that turns the
  // averaging off does during a capture.
  ActiveChannel->Model.ProcessData();
}
