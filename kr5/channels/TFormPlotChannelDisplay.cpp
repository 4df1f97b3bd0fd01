#include "kr5/analysis/FFTStatsSnapshot.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/channels/CodeSufficiency.h"
#include "kr5/channels/SpectrumAxes.h"
#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/plot/PlotSurface.h"

void TFormPlotChannel::SLGenericRealCookedProcessData(const kr::RealBuffer& in, kr::RealBuffer&, bool& sendOutput) {
  const int n = static_cast<int>(in.Size());
  const TMethodLog log(Logger, "SLGenericRealCookedProcessData",
                       QString::asprintf("SLGenericRealCookedProcessData (Ch %d, %d samples)", ChannelIndex, n));
  const std::span<const double> values = in.Values();
  PlotData.Y.assign(values.begin(), values.end());
  PlotData.X.resize(PlotData.Y.size());
  if (DumpNumericData && PlotContext->Environment)
    DumpChannelData(in,
                    MakeTimeStampedFileName(PlotContext->Environment->DataDumpPath +
                                                QString::asprintf("Channel_%d_Cooked_Data.txt", ChannelIndex),
                                            QStringLiteral("_"), true, true),
                    false);
  auto codesAsX = [this](double first) {
    for (std::size_t i = 0; i < PlotData.X.size(); ++i)
      PlotData.X[i] = first + static_cast<double>(i);
  };
  TPlotReadouts* readouts = PlotContext->Readouts;
  const int plotType = PlotContext->PlotType;
  if (PlotContext->DataType == 1) {
    InsufficientCodes = HasInsufficientCodes(values);
    if (PlotContext->Window)
      PlotContext->Window->ChannelCodeSufficiency(this);
    if (!RawData.Y.empty() && PlotChannel->Visible() && readouts)
      readouts->UpdateHistogram(HistogramResults, static_cast<int>(RawData.Y.size()));
    codesAsX(0.0);
    LoadDataIntoPlot(PlotData);
  } else {
    switch (plotType) {
    case 1:
      codesAsX(0.0);
      if (!PlotData.Y.empty() && PlotChannel->Visible() && readouts)
        readouts->UpdateTimeDomain(GeneralStats, n);
      LoadDataIntoPlot(PlotData);
      break;
    case 2:
    case 6:
      displayFFT(values);
      break;
    case 3:
      if (!RawData.Y.empty() && PlotChannel->Visible() && readouts)
        readouts->UpdateHistogram(HistogramResults, static_cast<int>(RawData.Y.size()));
      codesAsX(0.0);
      LoadDataIntoPlot(PlotData);
      break;
    case 4:
    case 5:
      if (!PlotData.Y.empty() && PlotChannel->Visible() && readouts)
        readouts->UpdateINLDNL(INLDNLResults, plotType);
      codesAsX(static_cast<double>(INLDNLResults.FirstCurveCode));
      LoadDataIntoPlot(PlotData);
      break;
    default:
      if (Logger)
        Logger->Error("Unknown Plot type");
      break;
    }
  }
  UpdateHistogramOverlay();
  if (plotType == 2 || plotType == 6) {
    ShowFFTExclusionAreas();
    ShowFFTInclusionAreas();
  } else {
    HideFFTExclusionAreas();
    HideFFTInclusionAreas();
  }
  sendOutput = false;
}

void TFormPlotChannel::displayFFT(std::span<const double> spectrum) {
  const int points = static_cast<int>(spectrum.size());
  FFTStatistics.DCLevel = points > 0 ? spectrum[0] : 0.0;
  // The samples behind the spectrum: the block analysed, or for a spectrum
  // that came another way the N its N/2 + 1 points stand for.
  const int samples = samplesAnalysed_ > 0 && samplesAnalysed_ / 2 + 1 == points ? samplesAnalysed_ : 2 * (points - 1);
  BinWidth = SpectrumBinWidth(samplingRate(), samples);
  FillSpectrumXAxes(points, BinWidth, FFTXBins, FFTXFrequency);
  if (TPlotReadouts* readouts = PlotContext->Readouts) {
    readouts->ACPR.SampleData = &RawData;
    readouts->ACPR.SpectrumData = &PlotData;
  }
  const bool frequency = PlotContext->FFTControls == nullptr || PlotContext->FFTControls->XAxisFrequency;
  PlotData.X = frequency ? FFTXFrequency : FFTXBins;
  LoadDataIntoPlot(PlotData);
  UpdateFFTReadouts(false, false);
  TPlotReadouts* readouts = PlotContext->Readouts;
  const TPlotEnvironment* environment = PlotContext->Environment;
  if (readouts == nullptr || environment == nullptr)
    return;
  const bool twoTone = PlotContext->PlotType == 6;
  const QString log = twoTone ? QStringLiteral("2ToneFFTLog.csv") : QStringLiteral("FFTLog.csv");
  const QString report = twoTone ? QStringLiteral("2ToneFFTLog.txt") : QStringLiteral("FFTLog.txt");
  // A folder that is not set names no file: nothing goes to whatever the
  // current directory happens to be.
  const QString& quick = environment->QuickAccessPath;
  const QString& exported = environment->ExportPath;
  if (!quick.isEmpty())
    readouts->LogFFTStats(quick + log, twoTone);
  if (!exported.isEmpty())
    readouts->LogFFTStats(exported + log, twoTone);
  if (!quick.isEmpty())
    readouts->DumpFFTStats(quick + report, twoTone);
  if (!exported.isEmpty())
    readouts->DumpFFTStats(exported + report, twoTone);
}

void TFormPlotChannel::UpdateFFTReadouts(bool, bool skipReadouts) {
  TPlotReadouts* readouts = PlotContext->Readouts;
  const int plotType = PlotContext->PlotType;
  if (readouts == nullptr || skipReadouts || !Active || (plotType != 2 && plotType != 6))
    return;
  FFTStatsSnapshot snapshot;
  snapshot.HasPlotData = !PlotData.Y.empty();
  snapshot.Statistics = FFTStatistics;
  snapshot.HarmonicCount = FFTStatistics.HarmonicCount;
  snapshot.MinCode = GeneralStats.LowestCode;
  snapshot.MaxCode = GeneralStats.HighestCode;
  snapshot.DCLevel = FFTStatistics.DCLevel;
  const TFFTControlSettings defaults;
  const TFFTControlSettings& controls = PlotContext->FFTControls ? *PlotContext->FFTControls : defaults;
  snapshot.WindowText = QString::fromStdString(TFFT::GetWindowTypeText(controls.WindowIndex));
  snapshot.DCBins = controls.DCBins;
  snapshot.FundamentalBins = controls.FundamentalBins;
  snapshot.HarmonicBins = controls.HarmonicBins;
  snapshot.SamplingRate = samplingRate();
  snapshot.dBUnits = PlotContext->Window ? PlotContext->Window->GetdBUnits() : dBUnits;
  readouts->ACPR.BitsPerSample = GetSampleWidth();
  readouts->ACPR.SamplingRate = snapshot.SamplingRate;
  readouts->UpdateFFT(snapshot, plotType == 6);
}
