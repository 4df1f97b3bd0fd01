#include "kr5/analysis/FFTStatsSnapshot.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/TFFTControlSettings.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "platform/plot/PlotSurface.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// The values the trace shows: a spectrum's levels, or Y as it is.
std::vector<double> shownValues(const TXYData& data, std::size_t n) {
  std::vector<double> shown(n);
  for (std::size_t i = 0; i < n; ++i)
    shown[i] = data.ShownY(i);
  return shown;
}

} // namespace

// The model has put a block through the chain: the readouts of the plot type
// and the trace show its results, and the FFT areas show in an FFT plot.
void TFormPlotChannel::showResults() {
  if (std::find(Model.StagesRun.begin(), Model.StagesRun.end(), std::string_view("Histogram")) != Model.StagesRun.end())
    MissingCodes.Rebuild(Model);
  TPlotReadouts* readouts = PlotContext->Readouts;
  const int plotType = PlotContext->PlotType;
  const bool visible = PlotChannel->Visible();
  const TXYData& data = Model.PlotData;
  const int rawPoints = static_cast<int>(Model.RawData.Y.size());
  if (PlotContext->DataType == 1) {
    if (PlotContext->Window)
      PlotContext->Window->ChannelCodeSufficiency(this);
    if (rawPoints > 0 && visible && readouts)
      readouts->UpdateHistogram(Model.HistogramResults, rawPoints);
    LoadDataIntoPlot(Model.PlotData, Model.TakePlotRange());
  } else {
    const PlotTypeRow* type = FindPlotType(plotType);
    switch (type ? type->Data : PlotDataKind::Samples) {
    case PlotDataKind::Samples:
      // An unknown type shows nothing.
      if (type == nullptr)
        break;
      if (!data.Y.empty() && visible && readouts)
        readouts->UpdateTimeDomain(Model.GeneralStats, static_cast<int>(data.Y.size()));
      LoadDataIntoPlot(Model.PlotData, Model.TakePlotRange());
      break;
    case PlotDataKind::Spectrum:
      displayFFT();
      break;
    case PlotDataKind::CodeCounts:
      if (PlotContext->Window)
        PlotContext->Window->ChannelCodeSufficiency(this);
      if (rawPoints > 0 && visible && readouts)
        readouts->UpdateHistogram(Model.HistogramResults, rawPoints);
      LoadDataIntoPlot(Model.PlotData, Model.TakePlotRange());
      break;
    case PlotDataKind::CodeLinearity:
      if (PlotContext->Window)
        PlotContext->Window->ChannelCodeSufficiency(this);
      if (!data.Y.empty() && visible && readouts)
        readouts->UpdateINLDNL(Model.INLDNLResults, plotType);
      LoadDataIntoPlot(Model.PlotData, Model.TakePlotRange());
      break;
    }
  }
  const bool spectrum = PlotTypeOf(plotType).Spectrum();
  Areas.SetShown(spectrum && Active);
  if (PlotContext->Window)
    PlotContext->Window->ReadoutChanged();
  // A spectrum's marks follow its readouts; on any other plot the marks of
  // an earlier spectrum go.
  if (!spectrum)
    updateMarks();
}

void TFormPlotChannel::displayFFT() {
  if (TPlotReadouts* readouts = PlotContext->Readouts) {
    readouts->ACPR.SampleData = &Model.RawData;
    readouts->ACPR.SpectrumData = &Model.PlotData;
  }
  LoadDataIntoPlot(Model.PlotData, Model.TakePlotRange());
  UpdateFFTReadouts(false, false);
  if (TPlotReadouts* readouts = PlotContext->Readouts)
    readouts->WriteFFTStatisticsFiles(PlotContext->PlotType);
}

void TFormPlotChannel::UpdateFFTReadouts(bool reload, bool acprOnly) {
  const TMethodLog log(Logger, "UpdateFFTReadouts", QString::asprintf("UpdateFFTReadouts (Ch %d)", ChannelIndex));
  TPlotReadouts* readouts = PlotContext->Readouts;
  const PlotTypeRow& type = PlotTypeOf(PlotContext->PlotType);
  const bool shown = !Model.PlotData.Y.empty() && PlotChannel->Visible();
  if (shown && readouts && type.Spectrum() && !Model.RawData.Y.empty()) {
    if (reload)
      LoadDataIntoPlot(Model.PlotData);
    readouts->ACPR.BitsPerSample = Model.GetSampleWidth();
    readouts->ACPR.SamplingRate = Model.SamplingRate();
    readouts->MeasureACPR();
    if (!acprOnly && Active)
      readouts->UpdateFFT(fftSnapshot(), type.TwoTone);
  }
  // Marks with nothing to mark go too.
  updateMarks();
}

FFTStatsSnapshot TFormPlotChannel::fftSnapshot() const {
  const TFFTStatistics& statistics = Model.FFTStatistics;
  FFTStatsSnapshot snapshot;
  snapshot.HasPlotData = !Model.PlotData.Y.empty();
  snapshot.Statistics = statistics;
  snapshot.HarmonicCount = statistics.HarmonicCount;
  snapshot.MinCode = Model.GeneralStats.LowestCode;
  snapshot.MaxCode = Model.GeneralStats.HighestCode;
  snapshot.DCLevel = statistics.DCLevel;
  const TFFTControlSettings defaults;
  const TFFTControlSettings& controls = PlotContext->FFTControls ? *PlotContext->FFTControls : defaults;
  snapshot.WindowText = QString::fromStdString(TFFT::GetWindowTypeText(controls.WindowIndex));
  snapshot.DCBins = controls.DCBins;
  snapshot.FundamentalBins = controls.FundamentalBins;
  snapshot.HarmonicBins = controls.HarmonicBins;
  snapshot.SamplingRate = Model.SamplingRate();
  snapshot.dBUnits = PlotContext->Window ? PlotContext->Window->GetdBUnits() : Model.dBUnits;
  return snapshot;
}

void TFormPlotChannel::LoadDataIntoPlot(const TXYData& data, std::optional<kr::TraceRange> range) {
  const std::size_t n = std::min(data.X.size(), data.Y.size());
  const TMethodLog log(Logger, "LoadDataIntoPlot",
                       QString::asprintf("LoadDataIntoPlot (Ch %d, %d samples)", ChannelIndex, static_cast<int>(n)));
  const double ySpan = YAxis->Span(), yMin = YAxis->Min();
  const double xSpan = XAxis->Span(), xMin = XAxis->Min();
  // A trace of another length is fitted, except the first one after a change
  // of plot type, which keeps the axes the type set. That first one ends the
  // exception whichever way it is shown: left pending, it kept the next
  // capture of another length out of view.
  const bool fit = RescaleAxes || (static_cast<int>(n) != PlotContext->PointCount && !PlotTypeChanged);
  PlotTypeChanged = false;
  if (PlotInfo)
    PlotInfo->RescaleRequested = fit;
  PlotContext->PointCount = static_cast<int>(n);
  if (Logger)
    Logger->InfoFmt("Sending %d points to plot", static_cast<int>(n));
  // All points go to the trace in one block, so the plot redraws once.
  Plot->BeginUpdate();
  try {
    // The trace draws the arrays themselves; whoever writes them later
    // writes a copy of their own.
    // A spectrum's magnitudes are drawn through their levels, taken for the
    // points drawn only.
    kr::TraceValueMap levels;
    if (data.YLevels)
      levels = [scale = *data.YLevels](double m) { return kr::spectrumLevel(m, scale); };
    if (data.X.size() == data.Y.size() && !levels)
      PlotChannel->SetShared(data.X, data.Y.Share(), range ? *range : kr::TraceRange::Of(data.X, data.Y));
    else if (data.X.size() == data.Y.size())
      PlotChannel->SetShared(data.X, data.Y.Share(), range ? *range : kr::TraceRange::Of(data.X, shownValues(data, n)),
                             std::move(levels));
    else
      PlotChannel->SetData(kr::XSpan(data.X).first(n), shownValues(data, n));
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
