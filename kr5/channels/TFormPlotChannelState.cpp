/*
 * Keeps a channel's state in step with its row, its trace and the plot window: selection,
 * activation, plot type, axis units, name and reset. SetChannelActive is the centre: it raises one
 * channel, lowers the others and shows the readouts that fit the plot type. Changes that need new
 * results go through ProcessAndPlotData, which starts the model's processing and waits for it. The
 * plot type, the channel list and the readouts are shared by the channels through PlotContext.
 * Initialised holds back notices to the window while a channel is being set up.
 */
#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/SpectrumAxes.h"
#include "kr5/channelmodel/TChannelDataLink.h"
#include "kr5/channelmodel/TFFTControlSettings.h"
#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/channels/TChannelRow.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/Utility.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <cmath>
#include <vector>

namespace {

QString channelText(const char* format, int channel) { return QString::asprintf(format, channel); }

} // namespace

void TFormPlotChannel::Select() {
  const TMethodLog log(Logger, "Select", channelText("Select (Ch %d)", ChannelIndex));
  Row->HTMLRadioButtonSelected->setChecked(true);
}

// With disconnect the raw data input loses its links. SetChannelActive links it again when fewer
// than two channels are acquired.
void TFormPlotChannel::Deselect(bool disconnect) {
  const TMethodLog log(Logger, "Deselect", channelText("Deselect (Ch %d)", ChannelIndex));
  Row->HTMLRadioButtonSelected->setChecked(false);
  if (disconnect)
    Model.Raw.Input().UnlinkAll();
}

// A null sender stands for a click on the label: it just checks the radio button and returns.
// Activation and the choice of the processing filter belong to the call that has a sender.
void TFormPlotChannel::ActionSelectedExecute(QObject* sender) {
  const TMethodLog log(Logger, "ActionSelectedExecute", channelText("ActionSelectedExecute (Ch %d)", ChannelIndex));
  if (sender == nullptr) {
    if (Logger)
      Logger->Info("Called from Label");
    Row->HTMLRadioButtonSelected->setChecked(true);
    return;
  }
  if (Logger)
    Logger->Info("Called from RadioButton");
  SetChannelActive();
  Model.SetDataProcessingFilter();
}

void TFormPlotChannel::CaptionDblClick() {
  const TMethodLog log(Logger, "CaptionDblClick", channelText("CaptionDblClick (Ch %d)", ChannelIndex));
  if (!Row->HTMLRadioButtonSelected->isChecked())
    Row->HTMLRadioButtonSelected->setChecked(true);
}

// Fits the X axis to this channel when it takes over from another. It has to run before the window
// is told of the new active channel, because it reads the previous one's bin width from there.
void TFormPlotChannel::SetPlotXAxisExtent() {
  const TFormPlotChannel* before = PlotContext->Window ? PlotContext->Window->GetActiveChannel() : nullptr;
  const kr::XValues& x = Model.PlotData.X;
  if (before == nullptr || x.empty())
    return;
  kr::PlotAxis& axis = Plot->XAxis();
  const double lastX = x.back();
  // Moves the axis left by the amount it reaches past the last point: with a range of 20 to 120
  // and a last X of 100, the new minimum is 0.
  if (axis.Max() > lastX)
    axis.SetMin(axis.Min() - (axis.Max() - lastX));
  const PlotTypeRow* type = FindPlotType(PlotContext->PlotType);
  const bool frequency = PlotContext->FFTControls && PlotContext->FFTControls->XAxisFrequency;
  if (type && type->Spectrum() && frequency && before->Model.BinWidth > 0.0005) {
    // Keeps the number of visible bins and not the frequency range: a span of 1000 at the old
    // width of 10 is 100 bins, which at this channel's width of 5 gives a span of 500. Less than
    // one bin, or no bin width here, leaves the span alone.
    const double bins = std::trunc(axis.Span() / before->Model.BinWidth);
    if (bins >= 1.0 && Model.BinWidth > 0.0)
      axis.SetSpan(bins * Model.BinWidth);
  }
}

// Makes this the active channel and all others in the list inactive. It can be called again for
// the channel already active, which is how a changed auto-hide switch is applied.
void TFormPlotChannel::SetChannelActive() {
  const TMethodLog log(Logger, "SetChannelActive", channelText("SetChannelActive (Ch %d)", ChannelIndex));
  TChannelDataLink* link = Model.DataLink();
  // With several channels acquired, the existing links are kept, as activating one channel must
  // not redirect its data.
  if (link == nullptr || link->AcquiredChannels() < 2) {
    if (Logger)
      Logger->Info("Single channel selected, connecting to wire");
    if (link)
      link->SourceOutput().Link(Model.Raw.Input());
  } else if (Logger) {
    Logger->Info("Multiple channels selected, not changing connections");
  }
  const bool autoHide = PlotContext->AutoHideCheckBox && PlotContext->AutoHideCheckBox->isChecked();
  for (TFormPlotChannel* channel : *PlotContext->Channels) {
    if (channel == nullptr)
      continue;
    // Compared by number, so the list must hold this channel under its own ChannelIndex for the
    // active branch to run.
    if (channel->ChannelIndex == ChannelIndex) {
      Row->ShowActive(true);
      Active = true;
      PlotChannel->SetLayer(kTopTraceLayer);
      PlotChannel->SetVisible(true);
      Row->ShowDisplayed(true);
      // Comes before SetActiveChannel below, while the window still returns the channel that was
      // active until now.
      if (Initialised)
        SetPlotXAxisExtent();
      SetMarkupVisibility(true);
      if (PlotContext->Window)
        PlotContext->Window->SetActiveChannel(this);
      TPlotReadouts* readouts = PlotContext->Readouts;
      const PlotTypeRow* type = FindPlotType(PlotContext->PlotType);
      // An unknown plot type falls into the samples case, where the check of type then leaves the
      // readouts unchanged.
      switch (type ? type->Data : PlotDataKind::Samples) {
      case PlotDataKind::Samples:
        if (readouts && type)
          readouts->UpdateTimeDomain(Model.GeneralStats, static_cast<int>(Model.PlotData.Y.size()));
        break;
      case PlotDataKind::Spectrum:
        UpdateFFTReadouts(false, false);
        break;
      case PlotDataKind::CodeCounts:
        if (readouts)
          readouts->UpdateHistogram(Model.HistogramResults, static_cast<int>(Model.RawData.Y.size()));
        break;
      case PlotDataKind::CodeLinearity:
        if (readouts)
          readouts->UpdateINLDNL(Model.INLDNLResults, PlotContext->PlotType);
        break;
      }
    } else {
      channel->Row->ShowActive(false);
      channel->PlotChannel->SetVisible(!autoHide);
      channel->Row->ShowDisplayed(!autoHide);
      channel->Active = false;
      const int layer = channel->PlotChannel->Layer();
      // Each activation moves the other traces down one layer until they reach the bottom, so
      // channels used recently tend to lie above older ones.
      if (layer != kBottomTraceLayer)
        channel->PlotChannel->SetLayer(layer - 1);
      channel->SetMarkupVisibility(false);
    }
  }
}

// The plot type is stored in the shared context first, because the steps after it depend on it.
// The insufficient codes state is cleared and reported before the new processing can set it again.
void TFormPlotChannel::SetPlotType(int plotType) {
  const TMethodLog log(Logger, "SetPlotType", channelText("SetPlotType (Ch %d)", ChannelIndex));
  PlotContext->PlotType = plotType;
  Model.SetDataProcessingFilter();
  Model.InsufficientCodes = false;
  if (PlotContext->Window)
    PlotContext->Window->ChannelCodeSufficiency(this);
  PlotTypeChanged = true;
  ProcessAndPlotData();
}

void TFormPlotChannel::ChangeXAxisUnits() {
  const TMethodLog log(Logger, "ChangeXAxisUnits", channelText("ChangeXAxisUnits (Ch %d)", ChannelIndex));
  TXYData& data = Model.PlotData;
  const std::size_t n = data.X.size();
  if (n == 0)
    return;
  // Without FFT controls the axis counts as frequency. Four points at a bin width of 250 then get
  // 0, 250, 500 and 750; counted in bins they get 0, 1, 2 and 3.
  const bool frequency = PlotContext->FFTControls == nullptr || PlotContext->FFTControls->XAxisFrequency;
  // New values, not a copy of the ones the trace still draws.
  data.X = EvenXValues(n, 0.0, frequency ? Model.BinWidth : 1.0);
  // Marks and areas are updated after X has been replaced, so they are placed in the new units,
  // and before the trace is loaded.
  for (TChannelOverlay* overlay : marks())
    overlay->Update(Model);
  UpdateExclusionAreas();
  UpdateInclusionAreas();
  LoadDataIntoPlot(data);
}

void TFormPlotChannel::SetdBUnits(int units) {
  if (Model.SetdBUnits(units))
    UpdateFFTReadouts(false, false);
}

void TFormPlotChannel::ReconfigureFFTWindowType() { Model.ReconfigureFFTWindowType(); }

void TFormPlotChannel::RecalculateFFT() { Model.RecalculateFFT(); }

void TFormPlotChannel::SetFFTAveraging(bool on) { Model.SetFFTAveraging(on); }

// Asked by the user (a new plot type, areas, a loaded or imported file): the
// results are shown before the window goes on, as the steps that follow
// (fitting the axes of a new mode) expect.
void TFormPlotChannel::ProcessAndPlotData() {
  Model.ProcessData();
  Model.WaitForResults();
}

void TFormPlotChannel::RecalcAndRedisplayPlot() {
  const TMethodLog log(Logger, "RecalcAndRedisplayPlot",
                       QString::asprintf("RecalcAndRedisplayPlot (Ch %d)", ChannelIndex));
  ProcessAndPlotData();
}

// Puts the channel back to its initial state, both at setup and when it is cleared. The model is
// reset before the name is set, because SetChannelName shows a sample count as long as raw data is
// held.
void TFormPlotChannel::SetDefaultValues() {
  const TMethodLog log(Logger, "SetDefaultValues", channelText("SetDefaultValues (Ch %d)", ChannelIndex));
  ActionResetExecute(nullptr);
  PlotChannel->Clear();
  Model.Reset();
  if (Initialised)
    hideMarks();
  MissingCodes.Remove();
  HarmonicHover.SetShown(false);
  IMDHover.SetShown(false);
  removeChannelAnnotations();
  Areas.Remove();
  Row->ShowDisplayed(true);
  SetChannelName(QStringLiteral("Channel %1").arg(ChannelIndex));
  SetChannelColor(GetDefaultChannelColor(ChannelIndex), 1.0);
  LineStyle = PlotChannel->LineStyle();
  PlotContext->PointCount = 0;
  SetInterfaceState(false);
  // The remainder keeps the index within 0 to 4: style 6 would select entry 1.
  Row->AdvOfficePenStyleSelectorChannel->setCurrentIndex(static_cast<int>(PlotChannel->LineStyle()) % 5);
  const bool active = PlotContext->Window && PlotContext->Window->GetActiveChannel() == this;
  // The readouts are shared, so clearing an inactive channel leaves the active one's values on
  // display.
  if ((!Initialised || active) && PlotContext->Readouts)
    PlotContext->Readouts->ResetDisplay();
}

// Adds the notice to the window, which SetDefaultValues leaves out.
void TFormPlotChannel::Clear() {
  SetDefaultValues();
  if (PlotContext->Window && Initialised)
    PlotContext->Window->ChannelDataChanged(this);
}

void TFormPlotChannel::SetChannelName(const QString& name) {
  const TMethodLog log(Logger, "SetChannelName", channelText("SetChannelName (Ch %d)", ChannelIndex));
  Model.ChannelName = name;
  // A channel that holds samples keeps their count beside its new name.
  if (const int samples = static_cast<int>(Model.RawData.Y.size()); samples > 0)
    Row->ShowState(name, samples, true);
  else
    Row->ShowName(name);
  if (Initialised)
    NameChangeNotify();
}

void TFormPlotChannel::SetInterfaceState(bool hasData) {
  const TMethodLog log(Logger, "SetInterfaceState",
                       QString::asprintf("SetInterfaceState(%s, Ch: %d)", hasData ? "true" : "false", ChannelIndex));
  Row->ShowState(Model.ChannelName, static_cast<int>(Model.RawData.Y.size()), hasData);
  if (Initialised)
    NameChangeNotify();
}

// Enables the window's histogram button up to the largest allowed width. With the fallback of 16,
// a width of 16 enables it and 18 disables it.
void TFormPlotChannel::sampleWidthChanged() {
  const int maxWidth = PlotContext->Environment ? PlotContext->Environment->MaxHistogramSampleWidth : 16;
  if (PlotContext->Window)
    PlotContext->Window->SetHistogramButtonEnabled(Model.GetSampleWidth() <= maxWidth);
}
