#include "kr5/analysis/TFFT.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace {

QString channelText(const char* format, int channel) { return QString::asprintf(format, channel); }

} // namespace

void TFormPlotChannel::Select() {
  const TMethodLog log(Logger, "Select", channelText("Select (Ch %d)", ChannelIndex));
  HTMLRadioButtonSelected->setChecked(true);
}

void TFormPlotChannel::Deselect(bool disconnect) {
  const TMethodLog log(Logger, "Deselect", channelText("Deselect (Ch %d)", ChannelIndex));
  HTMLRadioButtonSelected->setChecked(false);
  if (disconnect)
    Chain.Raw.Input().UnlinkAll();
}

void TFormPlotChannel::ActionSelectedExecute(QObject* sender) {
  const TMethodLog log(Logger, "ActionSelectedExecute", channelText("ActionSelectedExecute (Ch %d)", ChannelIndex));
  if (sender == nullptr) {
    if (Logger)
      Logger->Info("Called from Label");
    HTMLRadioButtonSelected->setChecked(true);
    return;
  }
  if (Logger)
    Logger->Info("Called from RadioButton");
  SetChannelActive();
  SetDataProcessingFilter();
}

void TFormPlotChannel::CaptionDblClick() {
  const TMethodLog log(Logger, "CaptionDblClick", channelText("CaptionDblClick (Ch %d)", ChannelIndex));
  if (!HTMLRadioButtonSelected->isChecked())
    HTMLRadioButtonSelected->setChecked(true);
}

void TFormPlotChannel::applyActiveStyle(bool active) {
  QFont font = LabelName->font();
  font.setBold(true);
  font.setItalic(active);
  font.setUnderline(active);
  LabelName->setFont(font);
}

void TFormPlotChannel::SetChannelActive() {
  const TMethodLog log(Logger, "SetChannelActive", channelText("SetChannelActive (Ch %d)", ChannelIndex));
  TChannelDataLink* link = dataLink();
  if (link == nullptr || link->AcquiredChannels() < 2) {
    if (Logger)
      Logger->Info("Single channel selected, connecting to wire");
    if (link)
      link->SourceOutput().Link(Chain.Raw.Input());
  } else if (Logger) {
    Logger->Info("Multiple channels selected, not changing connections");
  }
  const bool autoHide = PlotContext->AutoHideCheckBox && PlotContext->AutoHideCheckBox->isChecked();
  for (TFormPlotChannel* channel : *PlotContext->Channels) {
    if (channel == nullptr)
      continue;
    if (channel->ChannelIndex == ChannelIndex) {
      applyActiveStyle(true);
      Active = true;
      PlotChannel->SetLayer(kTopTraceLayer);
      PlotChannel->SetVisible(true);
      {
        // The display button shows the trace as it is: shown.
        const QSignalBlocker blocker(ActionViewHide);
        ActionViewHide->setChecked(true);
      }
      if (Initialised)
        SetPlotXAxisExtent();
      SetMarkupVisibility(true);
      if (PlotContext->Window)
        PlotContext->Window->SetActiveChannel(this);
      TPlotReadouts* readouts = PlotContext->Readouts;
      switch (PlotContext->PlotType) {
      case 1:
        if (readouts)
          readouts->UpdateTimeDomain(GeneralStats, static_cast<int>(PlotData.Y.size()));
        break;
      case 2:
      case 6: {
        const TPlotEnvironment* environment = PlotContext->Environment;
        if (environment && environment->SetFFTAveraging)
          environment->SetFFTAveraging(link && link->DataSource() == TChannelDataLink::dsHardware ? FFTAveraging
                                                                                                  : false);
        UpdateFFTReadouts(false, false);
        break;
      }
      case 3:
        if (readouts)
          readouts->UpdateHistogram(HistogramResults, static_cast<int>(RawData.Y.size()));
        break;
      case 4:
      case 5:
        if (readouts)
          readouts->UpdateINLDNL(INLDNLResults, PlotContext->PlotType);
        break;
      default:
        break;
      }
    } else {
      channel->applyActiveStyle(false);
      channel->PlotChannel->SetVisible(!autoHide);
      {
        // The display action follows the trace without toggling it back.
        const QSignalBlocker blocker(channel->ActionViewHide);
        channel->ActionViewHide->setChecked(!autoHide);
      }
      channel->Active = false;
      const int layer = channel->PlotChannel->Layer();
      if (layer != kBottomTraceLayer)
        channel->PlotChannel->SetLayer(layer - 1);
      channel->SetMarkupVisibility(false);
    }
  }
}

void TFormPlotChannel::SetPlotType(int plotType) {
  const TMethodLog log(Logger, "SetPlotType", channelText("SetPlotType (Ch %d)", ChannelIndex));
  PlotContext->PlotType = plotType;
  SetDataProcessingFilter();
  InsufficientCodes = false;
  if (PlotContext->Window)
    PlotContext->Window->ChannelCodeSufficiency(this);
  PlotTypeChanged = true;
  ProcessAndPlotData();
}

void TFormPlotChannel::SetDataProcessingFilter() {
  const TMethodLog log(Logger, "SetDataProcessingFilter", channelText("SetDataProcessingFilter (Ch %d)", ChannelIndex));
  const int plotType = PlotContext->PlotType;
  const char* name = TChannelProcessingChain::PlotTypeName(plotType);
  if (name == nullptr) {
    Chain.Unlink();
    if (Logger)
      Logger->Error("Unknown PlotType");
    return;
  }
  if (Logger)
    Logger->Info(name);
  if (plotType == 2 || plotType == 6)
    ConfigureFFT();
  else
    Chain.Link(plotType);
}

void TFormPlotChannel::ConfigureFFT() {
  const TMethodLog log(Logger, "ConfigureFFT", channelText("ConfigureFFT (Ch %d)", ChannelIndex));
  Chain.Raw.SendStopCommand();
  Chain.Link(PlotContext->PlotType == 6 ? 6 : 2);
}

void TFormPlotChannel::ChangeXAxisUnits() {
  const TMethodLog log(Logger, "ChangeXAxisUnits", channelText("ChangeXAxisUnits (Ch %d)", ChannelIndex));
  const std::size_t n = PlotData.X.size();
  if (n == 0)
    return;
  const bool frequency = PlotContext->FFTControls == nullptr || PlotContext->FFTControls->XAxisFrequency;
  const std::vector<double>& source = frequency ? FFTXFrequency : FFTXBins;
  if (source.size() >= n)
    std::copy_n(source.begin(), n, PlotData.X.begin());
  UpdateACPRBands();
  UpdateNoiseLines();
  UpdateHarmonicMarkers();
  UpdateIMDMarkers();
  UpdateExclusionAreas();
  UpdateInclusionAreas();
  LoadDataIntoPlot(PlotData);
}

void TFormPlotChannel::SetdBUnits(int units) {
  const TMethodLog log(Logger, "SetdBUnits", channelText("SetdBUnits (Ch %d)", ChannelIndex));
  if (RawData.Y.empty() || !FFT)
    return;
  FFT->SetdBUnits(units);
  UpdateFFTReadouts(false, false);
}

void TFormPlotChannel::ReconfigureFFTWindowType() {
  const TMethodLog log(Logger, "ReconfigureFFTWindowType",
                       channelText("ReconfigureFFTWindowType (Ch %d)", ChannelIndex));
  if (TFFTControlSettings* controls = PlotContext->FFTControls) {
    const int window = controls->WindowIndex;
    controls->FundamentalBins = FFT->GetSuggestedFundExclBinCount(window);
    controls->HarmonicBins = FFT->GetSuggestedHarmExclBinCount(window);
    controls->DCBins = FFT->GetSuggestedDCExclBinCount(window);
  }
  ProcessAndPlotData();
}

void TFormPlotChannel::RecalculateFFT() {
  const TMethodLog log(Logger, "RecalculateFFT", channelText("RecalculateFFT (Ch %d)", ChannelIndex));
  if (!FFTResultsPresent || RawData.Y.empty())
    return;
  try {
    CalculateFFT(RawData.Y.data(), static_cast<int>(RawData.Y.size()));
    UpdateFFTReadouts(false, false);
  } catch (const std::exception&) {
    UiServices::Current().MessageBox(
        QStringLiteral("Error calculating FFT.\nThis is most likely caused by a data acquisition error."),
        QStringLiteral("Hardware Error"), UiServices::mkError, UiServices::mbOK);
  }
}

void TFormPlotChannel::LoadDataIntoPlot(TXYData& data) {
  const std::size_t n = std::min(data.X.size(), data.Y.size());
  const TMethodLog log(Logger, "LoadDataIntoPlot",
                       QString::asprintf("LoadDataIntoPlot (Ch %d, %d samples)", ChannelIndex, static_cast<int>(n)));
  const double ySpan = YAxis->Span(), yMin = YAxis->Min();
  const double xSpan = XAxis->Span(), xMin = XAxis->Min();
  bool fit = false;
  if (RescaleAxes) {
    fit = true;
  } else if (static_cast<int>(n) != PlotContext->PointCount) {
    if (!PlotTypeChanged)
      fit = true;
    else
      PlotTypeChanged = false;
  }
  if (PlotInfo)
    PlotInfo->RescaleRequested = fit;
  PlotContext->PointCount = static_cast<int>(n);
  if (Logger)
    Logger->InfoFmt("Sending %d points to plot", static_cast<int>(n));
  // All points go to the trace in one block, so the plot redraws once.
  Plot->BeginUpdate();
  try {
    PlotChannel->SetData(std::span<const double>(data.X.data(), n), std::span<const double>(data.Y.data(), n));
  } catch (const std::exception& error) {
    if (Logger)
      Logger->ErrorFmt("Plot error: %s", error.what());
  }
  SetInterfaceState(true);
  if (!fit) {
    if (Logger)
      Logger->Info("Setting axis spans and mins");
    YAxis->SetMinSpan(yMin, ySpan);
    XAxis->SetMinSpan(xMin, xSpan);
  }
  if (PlotContext->Window)
    PlotContext->Window->ChannelDataChanged(this);
  Plot->EndUpdate();
}

void TFormPlotChannel::SetDefaultValues() {
  const TMethodLog log(Logger, "SetDefaultValues", channelText("SetDefaultValues (Ch %d)", ChannelIndex));
  ActionResetExecute(nullptr);
  PlotChannel->Clear();
  RawData = {};
  PlotData = {};
  SetdBUnits(1);
  if (Initialised)
    hideOverlays();
  removeChannelAnnotations();
  RemoveFFTExclusionAreas();
  RemoveFFTInclusionAreas();
  Comment.clear();
  {
    const QSignalBlocker blocker(ActionViewHide);
    ActionViewHide->setChecked(true);
  }
  SetChannelName(QStringLiteral("Channel %1").arg(ChannelIndex));
  SetChannelColor(GetDefaultChannelColor(ChannelIndex), 1.0);
  LineStyle = PlotChannel->LineStyle();
  PlotContext->PointCount = 0;
  SetInterfaceState(false);
  Modified = false;
  FFTResultsPresent = false;
  AdvOfficePenStyleSelectorChannel->setCurrentIndex(static_cast<int>(PlotChannel->LineStyle()) % 5);
  const bool active = PlotContext->Window && PlotContext->Window->GetActiveChannel() == this;
  if ((!Initialised || active) && PlotContext->Readouts)
    PlotContext->Readouts->ResetDisplay();
}

void TFormPlotChannel::Clear() {
  SetDefaultValues();
  if (PlotContext->Window && Initialised)
    PlotContext->Window->ChannelDataChanged(this);
}

void TFormPlotChannel::SetChannelName(const QString& name) {
  const TMethodLog log(Logger, "SetChannelName", channelText("SetChannelName (Ch %d)", ChannelIndex));
  ChannelName = name;
  LabelName->setText(name);
  LabelName->setToolTip(name);
  if (Initialised)
    NameChangeNotify();
}

void TFormPlotChannel::SetInterfaceState(bool hasData) {
  const TMethodLog log(Logger, "SetInterfaceState",
                       QString::asprintf("SetInterfaceState(%s, Ch: %d)", hasData ? "true" : "false", ChannelIndex));
  for (QAction* action : {ActionGanged, ActionViewHide, ActionSave, ActionExport, ActionEdit})
    action->setEnabled(hasData);
  for (QWidget* widget :
       {static_cast<QWidget*>(LabelName), static_cast<QWidget*>(VrSliderChannel),
        static_cast<QWidget*>(AdvOfficeColorSelectorChannel), static_cast<QWidget*>(AdvOfficePenStyleSelectorChannel)})
    widget->setEnabled(hasData);
  const QString text =
      hasData ? QStringLiteral("%1 (%2 samples)")
                    .arg(ChannelName, FormatValue(QStringLiteral("%0.0n"), static_cast<double>(RawData.Y.size())))
              : QStringLiteral("%1 (no samples)").arg(ChannelName);
  LabelName->setText(text);
  LabelName->setToolTip(text);
  if (Initialised)
    NameChangeNotify();
}

int TFormPlotChannel::GetSampleWidth() const {
  const TChannelDataLink* link = dataLink();
  const int source = link ? link->DataSource() : -1;
  switch (source) {
  case TChannelDataLink::dsSigGen:
    return link->GetSGSampleWidth();
  case TChannelDataLink::dsHardware:
    return link->GetHWSampleWidth();
  case TChannelDataLink::dsImported:
    return link->ImportSampleWidth();
  default:
    if (Logger)
      Logger->Error("PlotChannel::GetSampleWidth - undefined SLDataLink->DataSoruce");
    return 14;
  }
}

void TFormPlotChannel::SetSampleWidth(int bits) {
  const TMethodLog log(Logger, "SetSampleWidth", channelText("SetSampleWidth (Ch %d)", ChannelIndex));
  if (TChannelDataLink* link = dataLink(); link && link->DataSource() == TChannelDataLink::dsImported)
    link->SetImportSampleWidth(bits);
  const int maxWidth = PlotContext->Environment ? PlotContext->Environment->MaxHistogramSampleWidth : 16;
  if (PlotContext->Window)
    PlotContext->Window->SetHistogramButtonEnabled(GetSampleWidth() <= maxWidth);
}

TChannelDataLink* TFormPlotChannel::dataLink() const {
  return PlotContext->Environment ? PlotContext->Environment->DataLink : nullptr;
}

double TFormPlotChannel::samplingRate() const {
  const TChannelDataLink* link = dataLink();
  return link ? link->GetSamplingRate() : 0.0;
}

void TFormPlotChannel::stopContinuousAcquisition() {
  if (PlotContext->Environment && PlotContext->Environment->StopContinuousAcquisition)
    PlotContext->Environment->StopContinuousAcquisition();
}
