/*
 * Runs a channel's samples through a chain of processing stages that produce statistics, a
 * spectrum, a code histogram or linearity curves. ProcessAndPlotData checks the stored block and
 * sends it to the raw stage; each handler shown reads its input buffer and, where it has a result
 * to pass on, fills the output buffer. The raw stage has to come first, because it stores the
 * block in RawData and settles the sample width that the FFT, histogram, INL and DNL handlers use.
 * wireStages must run before data is sent, or the stages have no handler to call.
 */
#include "kr5/analysis/CodeHistogramINLDNL.h"
#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTIndexException.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "kr5/channels/FFTAreaMask.h"
#include "kr5/channels/RawBlockConversion.h"
#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "platform/dataflow/RealBuffer.h"

#include <algorithm>

namespace {

// The %1 takes the phrase from calculationName, article included, so plot type 5 reads "cannot
// calculate a DNL."
const char kFlatLineText[] = "The data set describes a flat line, cannot calculate %1.";
const char kAllBinsExcludedCaption[] = "All bins excluded";
const char kAllBinsExcludedText[] = "FFT statistics cannot be calculated because all bins\nhave been excluded. \n\n"
                                    "This can be caused by specifying a channel area, \nthen excluding it entirely "
                                    "with one or more exclusion\nareas.";

// The calculation a plot type cannot do on flat data, or none.
const char* calculationName(int plotType) {
  // A null result makes ProcessAndPlotData skip the flat-data check, so a plot type not listed
  // here is processed even when its data is flat.
  switch (plotType) {
  case 2:
    return "an FFT";
  case 6:
    return "a 2-Tone FFT";
  case 5:
    return "a DNL";
  case 4:
    return "an INL";
  default:
    return nullptr;
  }
}

} // namespace

// Gives each stage a callback that notes the stage's name in StagesRun and then calls the member
// handler. The names are more than labels: showResults looks for "Histogram" in that list to
// decide whether the missing codes are rebuilt.
void TFormPlotChannel::wireStages() {
  using Handler = void (TFormPlotChannel::*)(const kr::RealBuffer&, kr::RealBuffer&, bool&);
  auto wire = [this](kr::SampleStage& stage, const char* name, Handler handler) {
    // Name and handler are captured by value because wire's parameters are gone by the time a
    // stage fires. The callback also holds this, so it must not fire after the channel is
    // destroyed.
    stage.OnProcessData = [this, name, handler](const kr::RealBuffer& in, kr::RealBuffer& out, bool& send) {
      StagesRun.push_back(name);
      (this->*handler)(in, out, send);
    };
  };
  wire(Chain.Raw, "Raw", &TFormPlotChannel::SLGenericRealRawProcessData);
  wire(Chain.GeneralStats, "GeneralStats", &TFormPlotChannel::SLGenericRealGeneralStatsProcessData);
  wire(Chain.FFT, "FFT", &TFormPlotChannel::SLGenericRealFFTProcessData);
  wire(Chain.Histogram, "Histogram", &TFormPlotChannel::SLGenericRealHistogramProcessData);
  wire(Chain.INL, "INL", &TFormPlotChannel::SLGenericRealINLProcessData);
  wire(Chain.DNL, "DNL", &TFormPlotChannel::SLGenericRealDNLProcessData);
  wire(Chain.Cooked, "Cooked", &TFormPlotChannel::SLGenericRealCookedProcessData);
}

// Stores the incoming samples in RawData and hands the converted ones on in out. Restarting
// StagesRun here also replaces the entry the wiring has just added, so "Raw" appears once and
// nothing of the previous block remains.
void TFormPlotChannel::SLGenericRealRawProcessData(const kr::RealBuffer& in, kr::RealBuffer& out, bool&) {
  const int n = static_cast<int>(in.Size());
  const TMethodLog log(Logger, "SLGenericRealRawProcessData",
                       QString::asprintf("SLGenericRealRawProcessData (Ch %d, %d samples)", ChannelIndex, n));
  // A new block: the stages that run from here on are its chain.
  StagesRun.assign(1, "Raw");
  // While this is set, ProcessAndPlotData returns at once, so a call made from inside this stage
  // cannot start a second pass on a half-filled RawData.
  ProcessingRaw = true;
  if (DumpNumericData && PlotContext->Environment)
    DumpChannelData(in,
                    MakeTimeStampedFileName(PlotContext->Environment->DataDumpPath +
                                                QString::asprintf("Channel_%d_Raw_Data.txt", ChannelIndex),
                                            QStringLiteral("_"), true, true),
                    false);
  const std::span<const double> samples = in.Values();
  RawData.Y.assign(samples.begin(), samples.end());
  RawData.X.resize(RawData.Y.size());
  for (std::size_t i = 0; i < RawData.X.size(); ++i)
    RawData.X[i] = static_cast<double>(i);
  const TChannelDataLink* link = dataLink();
  SetSampleWidth(ConvertRawBlock(in, out, link ? link->GetSampleWidth() : 8));
  // The width is only ever raised here: if the conversion gives 8 bits but the stored samples span
  // 12, the channel goes on with 12; if they span 6, it stays at 8.
  const int spanned = CalculateSampleWidth(RawData);
  if (GetSampleWidth() < spanned)
    SetSampleWidth(spanned);
  ProcessingRaw = false;
}

// Records statistics as a side result; neither the output buffer nor the send flag is touched.
void TFormPlotChannel::SLGenericRealGeneralStatsProcessData(const kr::RealBuffer& in, kr::RealBuffer&, bool&) {
  const TMethodLog log(Logger, "SLGenericRealGeneralStatsProcessData",
                       QString::asprintf("SLGenericRealGeneralStatsProcessData (Ch %d)", ChannelIndex));
  GeneralStats = GeneralStatsOf(in.Values());
}

// Lets CalculateFFT do the analysis and copies the engine's display spectrum to out. Exceptions
// derived from std::exception end here, so a failed analysis is reported instead of unwinding
// through the chain.
void TFormPlotChannel::SLGenericRealFFTProcessData(const kr::RealBuffer& in, kr::RealBuffer& out, bool&) {
  const TMethodLog log(Logger, "SLGenericRealFFTProcessData");
  const auto report = [this](const QString& text, bool show) {
    if (Logger)
      Logger->Error(text);
    // The log gets every report, but only those with show set stop continuous acquisition and then
    // open a message box.
    if (show) {
      stopContinuousAcquisition();
      UiServices::Current().MessageBox(text, QString(), UiServices::mkError, UiServices::mbOK);
    }
  };
  try {
    CalculateFFT(in.Data(), static_cast<int>(in.Size()));
  } catch (const FFTIndexException& error) {
    report(QStringLiteral("PlotChannel::FFTProcessData: FFTIndexException - ") + QString::fromUtf8(error.what()), true);
  } catch (const FFTException& error) {
    report(QStringLiteral("PlotChannel::FFTProcessData: FFTException - ") + QString::fromUtf8(error.what()), true);
  } catch (const std::exception& error) {
    // Handlers are tried from the top, so this general one must stay last. It takes what the two
    // FFT types did not, and only logs it.
    report(QStringLiteral("PlotChannel::FFTProcessData: Exception") + QString::fromUtf8(error.what()), false);
  }
  // The bin count is read after CalculateFFT has returned, because the engine analyses when the
  // update bracket in there closes. With no bins, out becomes empty and the copy is skipped.
  const int points = FFT->SpectrumBins;
  out.Resize(static_cast<std::size_t>(points));
  if (points > 0) {
    const std::span<double> spectrum = out.Writable();
    std::copy_n(FFT->DisplaySpectrum, points, spectrum.begin());
  }
}

// Passes the channel's settings to the engine, builds both bin masks and starts the calculation if
// at least one bin is left to analyse. All of it happens inside one update bracket.
void TFormPlotChannel::CalculateFFT(const double* samples, int count) {
  const TMethodLog log(Logger, "CalculateFFT");
  // One bin for every two samples: 4096 samples give 2048 bins, and an odd last sample adds none.
  const int bins = count / 2;
  std::vector<std::uint8_t> exclusion;
  std::vector<std::uint8_t> inclusion;
  FFT->BeginUpdate();
  // The engine analyses when the bracket closes, also after an exception.
  struct UpdateBracket {
    TFFT& fft;
    ~UpdateBracket() { fft.EndUpdate(); }
  } bracket{*FFT};
  const int spanned = CalculateSampleWidth(RawData);
  if (GetSampleWidth() < spanned)
    SetSampleWidth(spanned);
  const TChannelDataLink* link = dataLink();
  const TFFTControlSettings defaults;
  const TFFTControlSettings& controls = PlotContext->FFTControls ? *PlotContext->FFTControls : defaults;
  // The average count is set only for averaged hardware data and is at least 2: a requested 1
  // becomes 2, and so does a missing environment or callback.
  if (FFTAveraging && link && link->DataSource() == TChannelDataLink::dsHardware) {
    const TPlotEnvironment* environment = PlotContext->Environment;
    const int wanted = environment && environment->FFTAverageCount ? environment->FFTAverageCount() : 2;
    FFT->SetAverageCount(std::max(2, wanted));
  }
  FFT->SetAverageType(atTrueAverage);
  FFT->TwoTone = PlotContext->PlotType == 6 ? 1 : 0;
  FFT->SetHarmonicCount(FFTStatistics.HarmonicCount);
  FFT->SetDCExclusionBinCount(controls.DCBins);
  FFT->SetFundamentalExclusionBinCount(controls.FundamentalBins);
  FFT->SetHarmonicExclusionBinCount(controls.HarmonicBins);
  FFT->SetWindowType(controls.WindowIndex);
  // Has to follow the width check above, so that the engine gets the raised width.
  FFT->SetBitsPerSample(GetSampleWidth());
  FFT->SamplingRate = samplingRate();
  UpdateExclusionMask(bins, exclusion);
  UpdateInclusionMask(bins, inclusion);
  bool anyBin = false;
  // The masks have opposite senses: a bin is used when its exclusion entry is 0 and its inclusion
  // entry is not. With exclusion 0,1,1,0 and inclusion 0,1,1,0 no bin qualifies and the warning
  // appears; fewer than two samples give no bins and end there too.
  for (int i = 0; i < bins && !anyBin; ++i)
    anyBin = exclusion[i] == 0 && inclusion[i] != 0;
  if (anyBin) {
    FFT->Calculate(samples, count, exclusion.data(), inclusion.data());
    // Reached only when Calculate has returned, so an exception from it leaves the count and the
    // flag as they were.
    samplesAnalysed_ = count;
    FFTResultsPresent = true;
  } else {
    UiServices::Current().MessageBox(QString::fromUtf8(kAllBinsExcludedText),
                                     QString::fromUtf8(kAllBinsExcludedCaption), UiServices::mkWarning,
                                     UiServices::mbOK);
  }
}

// Starts with nothing excluded and lets MarkAreaBins mark the exclusion areas. If the settings say
// to ignore exclusion masks, the zeros stay. Without settings the X axis is taken as frequency.
void TFormPlotChannel::UpdateExclusionMask(int bins, std::vector<std::uint8_t>& mask) {
  mask.assign(static_cast<std::size_t>(std::max(bins, 0)), 0);
  const TFFTControlSettings* controls = PlotContext->FFTControls;
  if (controls && controls->IgnoreExclusionMasks)
    return;
  MarkAreaBins(ExclusionAreas, bins, controls == nullptr || controls->XAxisFrequency, BinWidth, mask, Logger);
}

void TFormPlotChannel::UpdateInclusionMask(int bins, std::vector<std::uint8_t>& mask) {
  const std::size_t size = static_cast<std::size_t>(std::max(bins, 0));
  // No inclusion area means the whole spectrum is included. As soon as one exists the mask starts
  // at 0 instead, so only marked bins count.
  if (InclusionAreas.empty()) {
    mask.assign(size, 1);
    return;
  }
  mask.assign(size, 0);
  const TFFTControlSettings* controls = PlotContext->FFTControls;
  MarkAreaBins(InclusionAreas, bins, controls == nullptr || controls->XAxisFrequency, BinWidth, mask, Logger);
}

// The state is kept twice: the engine gets it directly, and CalculateFFT reads the member to
// decide whether to set an average count.
void TFormPlotChannel::SetFFTAveraging(bool on) {
  const TMethodLog log(Logger, "SetFFTAveraging",
                       QString::asprintf("SetFFTAveraging, State: %s", on ? "true" : "false"));
  FFTAveraging = on;
  FFT->SetAveraging(on);
}

void TFormPlotChannel::ProcessAndPlotData() {
  const TMethodLog log(
      Logger, "ProcessAndPlotData",
      QString::asprintf("ProcessAndPlotData (Ch: %d, %d samples)", ChannelIndex, static_cast<int>(RawData.Y.size())));
  // Nothing is processed during an import or while the raw stage is still storing a block.
  if (Importing || ProcessingRaw)
    return;
  if (RawData.Y.empty()) {
    SetInterfaceState(false);
    return;
  }
  // The name is tested first, so only the plot types with a calculation are checked for flat data.
  // Such data stops acquisition and never enters the chain.
  if (const char* name = calculationName(PlotContext->PlotType); name && IsFlatData(RawData)) {
    stopContinuousAcquisition();
    UiServices::Current().MessageBox(QString::fromUtf8(kFlatLineText).arg(QLatin1String(name)), QString(),
                                     UiServices::mkInformation, UiServices::mbOK);
    SetInterfaceState(false);
    return;
  }
  SetInterfaceState(true);
  // The stored block is shared with the chain, not copied; the raw stage
  // replaces RawData with the same values.
  const kr::RealBuffer block(RawData.Y);
  // The chain is driven in the order start, data, stop, and the start command carries the sampling
  // rate.
  Chain.Raw.SendStartCommand(samplingRate());
  Chain.Raw.SendData(block);
  Chain.Raw.SendStopCommand();
}

// Runs the stored block through the chain again, so changed settings take effect without new
// samples.
void TFormPlotChannel::RecalcAndRedisplayPlot() {
  const TMethodLog log(Logger, "RecalcAndRedisplayPlot",
                       QString::asprintf("RecalcAndRedisplayPlot (Ch %d)", ChannelIndex));
  ProcessAndPlotData();
}

void TFormPlotChannel::SLGenericRealHistogramProcessData(const kr::RealBuffer& in, kr::RealBuffer& out, bool&) {
  const TMethodLog log(Logger, "SLGenericRealHistogramProcessData");
  const std::span<const double> samples = in.Values();
  std::vector<double> histogram;
  // Hardware histogram data already is the code histogram (entry i: the
  // hits of code i); counting its hit numbers as codes again would show a
  // histogram of hit counts.
  if (PlotContext->DataType == 1)
    histogram.assign(samples.begin(), samples.end());
  else
    CheckCodeRange(std::vector<double>(samples.begin(), samples.end()), histogram, GetSampleWidth());
  // Both codes are taken before the move below, which gives the vector's contents away. For counts
  // 0,0,3,1,0 the lowest code is 2 and the highest 3.
  HistogramResults.LowestCode = GetFirstNonZeroBin(histogram);
  HistogramResults.HighestCode = GetLastNonZeroBin(histogram);
  out = kr::RealBuffer(std::move(histogram));
}

// Expects a code histogram as input, not samples. This stage and the DNL stage hand the same
// INLDNLResults to the calculation.
void TFormPlotChannel::SLGenericRealINLProcessData(const kr::RealBuffer& in, kr::RealBuffer& out, bool&) {
  const TMethodLog log(Logger, "SLGenericRealINLProcessData");
  const std::span<const double> histogram = in.Values();
  std::vector<double> curve;
  // The 4 selects the INL curve; it is the number calculationName lists for an INL.
  CalculateINLDNL(std::vector<double>(histogram.begin(), histogram.end()), curve, INLDNLResults, GetSampleWidth(), 4);
  out = kr::RealBuffer(std::move(curve));
}

// Works as the INL stage does, with the DNL constant choosing the other curve.
void TFormPlotChannel::SLGenericRealDNLProcessData(const kr::RealBuffer& in, kr::RealBuffer& out, bool&) {
  const TMethodLog log(Logger, "SLGenericRealDNLProcessData");
  const std::span<const double> histogram = in.Values();
  std::vector<double> curve;
  CalculateINLDNL(std::vector<double>(histogram.begin(), histogram.end()), curve, INLDNLResults, GetSampleWidth(),
                  kINLDNLPlotTypeDNL);
  out = kr::RealBuffer(std::move(curve));
}
