#include "kr5/channelmodel/TChannelAnalysis.h"

#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/RawBlockConversion.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/Utility.h"
#include "platform/dataflow/RealBuffer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Each analysis entry names the mark at its own position in its table.
template <typename Entries> void numberMarks(Entries& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i].MarkerIndex = static_cast<int>(i);
}

} // namespace

TChannelAnalysis::TChannelAnalysis(int channelIndex, int dBUnits, TMyCodeSiteObject* logger)
    : channel_(channelIndex), logger_(logger) {
  wireStages();
  numberMarks(statistics_.PeakHarmonics);
  numberMarks(statistics_.PeakHarmonics2);
  numberMarks(statistics_.IntegratedHarmonics);
  numberMarks(statistics_.IntegratedHarmonics2);
  for (TFFTIMDTable* table : {&statistics_.PeakIMD, &statistics_.IntegratedIMD}) {
    numberMarks(table->Order2);
    numberMarks(table->Order3);
  }
  InitializeFFTFunctionsModule();
  fft_ = std::make_unique<TFFT>(&statistics_, &acpr_, channel_);
  fft_->SetdBUnits(dBUnits);
}

TChannelAnalysis::~TChannelAnalysis() {
  fft_.reset();
  FinalizeFFTFunctionsModule();
}

namespace {

// Fresh results holding the arrays of spare. X is emptied; the spectrum
// (Y) and the ACPR magnitudes keep their length: the engine writes them whole
// and made anew at their length they would be filled with zeros first, for
// nothing. Neither is read unless the results say it was written. Values
// still shared with a reader (the plot) are let go, not kept; where the two
// are one array, it is kept once, as Y.
TChannelResults reusing(TChannelResults spare) {
  TChannelResults fresh;
  fresh.PlotData.X.swap(spare.PlotData.X);
  fresh.PlotData.X.clear();
  fresh.ACPRMagnitude = kr::SharedValues(spare.ACPRMagnitude.Release());
  fresh.PlotData.Y = kr::SharedValues(spare.PlotData.Y.Release());
  return fresh;
}

} // namespace

TChannelResults TChannelAnalysis::Run(const TChannelJob& job, TChannelResults spare) {
  job_ = &job;
  results_ = reusing(std::move(spare));
  results_.Serial = job.Serial;
  results_.PlotType = job.PlotType;
  results_.XAxisFrequency = job.Controls.XAxisFrequency;
  width_ = job.SampleWidth;
  spectrumValues_ = nullptr;
  spectrumLevels_.reset();
  convertedCodes_ = nullptr;
  codes_ = {};
  if (job.What == TChannelJob::Statistics) {
    results_.Statistics = true;
    // The codes the block's own analysis took: two's-complement samples are
    // moved as the raw stage moves them.
    kr::RealBuffer codes = std::exchange(converted_, kr::RealBuffer());
    const TRawBlockSummary summary = ConvertRawBlock(job.Samples, codes, job.LinkSampleWidth, {nullptr, true});
    convertedCodes_ = codes.Data();
    codes_.Lift = summary.Lift;
    analyseSpectrum(codes, SampleWidthOfRange(summary.Converted.LowestCode, summary.Converted.HighestCode));
  } else if (chain_.Link(job.PlotType)) {
    chain_.Raw.SendStartCommand(job.SamplingRate);
    chain_.Raw.SendData(job.Samples);
    chain_.Raw.SendStopCommand();
    if (results_.HasPlotData)
      results_.PlotRange = plotRange();
  }
  // Every analysis comes with its block, so the engine need not keep one:
  // the job's own goes back to its sender (a capture reuses its memory), a
  // block converted here is kept to convert the next one into.
  kr::RealBuffer analysed = fft_->ReleaseBlock();
  if (!analysed.Shared())
    converted_ = std::move(analysed);
  job_ = nullptr;
  return std::move(results_);
}

// The range of the trace to show, over the values shown. A spectrum shown as
// the FFT stage handed it on, over X values that ascend from their first
// one, has its range from the ends of X and the levels of the extreme
// magnitudes measured as they were taken: a level never falls as its
// magnitude rises.
kr::TraceRange TChannelAnalysis::plotRange() const {
  const TXYData& plot = results_.PlotData;
  const std::optional<kr::EvenSteps>& steps = plot.X.Steps();
  const bool ascending =
      steps && steps->Step >= 0.0 && !plot.X.empty() && !std::isnan(plot.X.front()) && !std::isnan(plot.X.back());
  if (spectrumValues_ != nullptr && plot.Y.data() == spectrumValues_ && plot.Y.size() == plot.X.size() && ascending &&
      plot.YLevels) {
    const double lowest = kr::spectrumLevel(spectrumRange_.smallest, *plot.YLevels);
    const double highest = kr::spectrumLevel(spectrumRange_.largest, *plot.YLevels);
    // An infinite magnitude has no level: the range is then measured.
    if (!std::isnan(lowest) && !std::isnan(highest))
      return kr::TraceRange::OfAscending(plot.X.front(), plot.X.back(), lowest, highest);
  }
  if (!plot.YLevels)
    return kr::TraceRange::Of(plot.X, plot.Y);
  std::vector<double> shown(plot.Y.size());
  for (std::size_t i = 0; i < shown.size(); ++i)
    shown[i] = plot.ShownY(i);
  return kr::TraceRange::Of(plot.X, shown);
}

void TChannelAnalysis::ReleaseWorkArrays() {
  fft_->ReleaseWorkArrays();
  converted_ = kr::RealBuffer();
}

void TChannelAnalysis::calculateFFT(const kr::RealBuffer& samples, std::optional<int> spanned) {
  const TMethodLog log(logger_, "CalculateFFT");
  const TChannelJob& job = *job_;
  const int count = static_cast<int>(samples.Size());
  TFFT& fft = *fft_;
  fft.BeginUpdate();
  try {
    const int width = spanned ? *spanned : CalculateBufferSampleWidth(samples);
    if (width_ < width)
      setSampleWidth(width);
    const TFFTControlSettings& controls = job.Controls;
    if (job.AveragingSwitches != averagingSwitches_) {
      averagingSwitches_ = job.AveragingSwitches;
      fft.SetAveraging(job.Averaging);
    }
    if (job.AverageCount > 0)
      fft.SetAverageCount(job.AverageCount);
    if (fft.GetdBUnits() != job.DBUnits)
      fft.SetdBUnits(job.DBUnits);
    fft.SetAverageType(atTrueAverage);
    fft.TwoTone = PlotTypeOf(job.PlotType).TwoTone ? 1 : 0;
    statistics_.HarmonicCount = job.HarmonicCount;
    fft.SetHarmonicCount(job.HarmonicCount);
    fft.SetDCExclusionBinCount(controls.DCBins);
    fft.SetFundamentalExclusionBinCount(controls.FundamentalBins);
    fft.SetHarmonicExclusionBinCount(controls.HarmonicBins);
    fft.SetWindowType(controls.WindowIndex);
    fft.SetBitsPerSample(width_);
    fft.SamplingRate = job.SamplingRate;
  } catch (...) {
    // The engine leaves its update mode, analysing with what it has.
    fft.EndUpdate();
    throw;
  }
  if (!job.AnyBin) {
    fft.EndUpdate();
    return;
  }
  const std::size_t bins = static_cast<std::size_t>(std::max(count / 2, 0));
  const bool masked = job.Exclusion && job.Inclusion && job.Exclusion->size() >= bins && job.Inclusion->size() >= bins;
  // The engine writes the magnitudes into the results' arrays (the spare's,
  // reused) and keeps none between blocks: they go to ACPR and, without
  // averaging, are the ones shown.
  std::vector<double> spare = results_.PlotData.Y.Release();
  fft.LendMagnitudes(spare);
  results_.PlotData.Y = kr::SharedValues(std::move(spare));
  acpr_.Magnitude.swap(results_.ACPRMagnitude);
  try {
    fft.Calculate(samples, masked ? job.Exclusion->data() : nullptr, masked ? job.Inclusion->data() : nullptr,
                  samples.Data() == convertedCodes_ ? &codes_ : nullptr);
    // The analysis runs here, out of the update mode; its exceptions go to
    // the stage that asked.
    fft.EndUpdate();
  } catch (...) {
    acpr_.Magnitude.swap(results_.ACPRMagnitude);
    throw;
  }
  acpr_.Magnitude.swap(results_.ACPRMagnitude);
  samplesAnalysed_ = count;
  results_.HasFFT = true;
  results_.SamplesAnalysed = count;
  results_.FFTStatistics = statistics_;
  results_.NoiseBandwidthRoot = acpr_.NoiseBandwidthRoot;
}

void TChannelAnalysis::setSampleWidth(int bits) {
  results_.SampleWidths.push_back(bits);
  if (job_->WidthFollowsData)
    width_ = bits;
}

// A notice is logged here and shown by the model, once while its condition
// lasts.
void TChannelAnalysis::notice(const QString& text) {
  if (logger_)
    logger_->Error(text);
  results_.Notices.push_back(text);
}
