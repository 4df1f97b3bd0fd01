#include "kr5/analysis/AnalysisFailureText.h"
#include "kr5/analysis/CodeHistogramINLDNL.h"
#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTIndexException.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/channelmodel/CodeSufficiency.h"
#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/RawBlockConversion.h"
#include "kr5/channelmodel/SpectrumAxes.h"
#include "kr5/channelmodel/TChannelAnalysis.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/Utility.h"
#include "platform/dataflow/RealBuffer.h"

#include <algorithm>
#include <utility>

void TChannelAnalysis::wireStages() {
  auto wire = [this](kr::SampleStage& stage, const char* name, auto handler) {
    stage.OnProcessData = [this, name, handler](const kr::RealBuffer& in, kr::RealBuffer& out, bool& send) {
      results_.StagesRun.push_back(name);
      handler(in, out, send);
    };
  };
  wire(chain_.Raw, "Raw", [this](const kr::RealBuffer& in, kr::RealBuffer& out, bool&) { rawStage(in, out); });
  wire(chain_.GeneralStats, "GeneralStats",
       [this](const kr::RealBuffer& in, kr::RealBuffer&, bool&) { generalStatsStage(in); });
  wire(chain_.FFT, "FFT", [this](const kr::RealBuffer& in, kr::RealBuffer& out, bool&) { fftStage(in, out); });
  wire(chain_.Histogram, "Histogram",
       [this](const kr::RealBuffer& in, kr::RealBuffer& out, bool&) { histogramStage(in, out); });
  wire(chain_.INL, "INL", [this](const kr::RealBuffer& in, kr::RealBuffer& out, bool&) { inlStage(in, out); });
  wire(chain_.DNL, "DNL", [this](const kr::RealBuffer& in, kr::RealBuffer& out, bool&) { dnlStage(in, out); });
  wire(chain_.Cooked, "Cooked", [this](const kr::RealBuffer& in, kr::RealBuffer&, bool& send) {
    cookedStage(in);
    send = false;
  });
}

void TChannelAnalysis::rawStage(const kr::RealBuffer& in, kr::RealBuffer& out) {
  const int n = static_cast<int>(in.Size());
  const TMethodLog log(logger_, "SLGenericRealRawProcessData", "SLGenericRealRawProcessData (Ch %d, %d samples)",
                       channel_, n);
  // A new block: the stages that run from here on are its chain.
  results_.StagesRun.assign(1, "Raw");
  const TChannelJob& job = *job_;
  if (job.Dump)
    DumpChannelData(in,
                    MakeTimeStampedFileName(job.DumpFolder + QString::asprintf("Channel_%d_Raw_Data.txt", channel_),
                                            QStringLiteral("_"), true, true),
                    false);
  // The block itself is kept, not a copy: whoever writes to it copies first.
  TXYData& raw = results_.RawData;
  raw.Y = kr::SharedValues(in);
  raw.X.clear();
  results_.HasRaw = true;
  // A block to convert goes into the memory of the last one converted;
  // one the spectrum analyses is not copied, as the engine moves its codes
  // as it reads them, and is windowed in the same pass, at the width it most
  // likely is analysed at; the engine windows it again where the width comes
  // out otherwise.
  out = std::exchange(converted_, kr::RealBuffer());
  const auto& stages = PlotTypeOf(job.PlotType).Stages;
  const bool spectrum = std::ranges::find(stages, ChainStage::FFT) != stages.end();
  const int bits = expectedWidth();
  std::optional<kr::WindowTarget> window;
  if (spectrum && job.AnyBin)
    window = fft_->ArrivalWindow(n, job.Controls.WindowIndex, bits);
  TRawBlockRead read;
  read.Window = window ? &*window : nullptr;
  read.MoveAsRead = spectrum;
  read.ExpectMove = lastMoved_;
  const TRawBlockSummary summary = ConvertRawBlock(in, out, job.LinkSampleWidth, read);
  lastMoved_ = summary.Lift.has_value();
  setSampleWidth(summary.Width);
  if (width_ < summary.SpannedWidth)
    setSampleWidth(summary.SpannedWidth);
  convertedStats_ = summary.Converted;
  convertedCodes_ = out.Data();
  codes_.Lift = summary.Lift;
  if (summary.Windowed) {
    codes_.WindowedType = job.Controls.WindowIndex;
    codes_.WindowedBits = bits;
    codes_.Codes = *summary.Windowed;
  }
}

// The width a block is analysed at when it spans no more than the one
// before: the job's own, or where the width follows the data, the source's
// (at least 8 bits) or the last block's where that spanned more.
int TChannelAnalysis::expectedWidth() const {
  const TChannelJob& job = *job_;
  if (!job.WidthFollowsData)
    return job.SampleWidth;
  return std::max({8, job.LinkSampleWidth, fft_->GetBitsPerSample()});
}

void TChannelAnalysis::generalStatsStage(const kr::RealBuffer& in) {
  const TMethodLog log(logger_, "SLGenericRealGeneralStatsProcessData", "SLGenericRealGeneralStatsProcessData (Ch %d)",
                       channel_);
  // The raw stage measured the codes it handed on while converting them.
  results_.GeneralStats = in.Data() == convertedCodes_ ? convertedStats_ : GeneralStatsOf(in.Values());
  results_.HasGeneralStats = true;
}

void TChannelAnalysis::fftStage(const kr::RealBuffer& in, kr::RealBuffer& out) {
  const TMethodLog log(logger_, "SLGenericRealFFTProcessData");
  // The raw stage measured the codes it handed on while converting them.
  std::optional<int> spanned;
  if (in.Data() == convertedCodes_)
    spanned = SampleWidthOfRange(convertedStats_.LowestCode, convertedStats_.HighestCode);
  analyseSpectrum(in, spanned);
  // The engine hands its spectrum's magnitudes over and writes the next
  // ones into the memory of those shown before, once the plot no longer
  // draws them; the trace takes their levels only where it draws or reads.
  const std::optional<kr::NumberRange> magnitudes = fft_->DisplaySpectrumRange();
  const kr::LevelScale levels = fft_->DisplayLevels();
  out = kr::RealBuffer(fft_->TakeDisplaySpectrum(results_.PlotData.Y.Release()));
  spectrumLevels_ = levels;
  if (magnitudes && !magnitudes->anyNaN && out.Size() > 0) {
    spectrumRange_ = *magnitudes;
    spectrumValues_ = out.Data();
  }
}

// The engine's failures are logged; those of the analysis itself are shown
// with the results, in the user's words.
void TChannelAnalysis::analyseSpectrum(const kr::RealBuffer& codes, std::optional<int> spanned) {
  const auto report = [this](const QString& text, const char* shown) {
    if (logger_)
      logger_->Error(text);
    if (shown)
      results_.Errors.push_back(AnalysisFailureText(channel_, shown));
  };
  try {
    calculateFFT(codes, spanned);
  } catch (const FFTIndexException& error) {
    report(QStringLiteral("PlotChannel::FFTProcessData: FFTIndexException - ") + QString::fromUtf8(error.what()),
           error.what());
  } catch (const FFTException& error) {
    report(QStringLiteral("PlotChannel::FFTProcessData: FFTException - ") + QString::fromUtf8(error.what()),
           error.what());
  } catch (const std::exception& error) {
    report(QStringLiteral("PlotChannel::FFTProcessData: Exception") + QString::fromUtf8(error.what()), nullptr);
  }
}

void TChannelAnalysis::histogramStage(const kr::RealBuffer& in, kr::RealBuffer& out) {
  const TMethodLog log(logger_, "SLGenericRealHistogramProcessData", "SLGenericRealHistogramProcessData (Ch %d)",
                       channel_);
  const std::span<const double> samples = in.Values();
  const TChannelJob& job = *job_;
  const int width = width_;
  const int maxWidth = job.MaxHistogramSampleWidth;
  results_.HasHistogram = true;
  results_.HasInsufficientCodes = true;
  bool& insufficient = results_.InsufficientCodes;
  // Hardware histogram data already is the code histogram (entry i: the
  // hits of code i); counting its hit numbers as codes again would show a
  // histogram of hit counts. A histogram of samples has 2^width bins: above
  // the set width it is refused rather than taking the memory of billions.
  if (job.DataType != 1 && width > maxWidth) {
    notice(QStringLiteral("Channel %1: %2-bit samples are wider than the Max Histogram Sample Width (%3 bits); "
                          "no histogram is calculated.")
               .arg(channel_)
               .arg(width)
               .arg(maxWidth));
    insufficient = false;
    out = kr::RealBuffer();
    return;
  }
  std::vector<double> histogram;
  if (job.DataType == 1)
    histogram.assign(samples.begin(), samples.end());
  else
    CheckCodeRange(std::vector<double>(samples.begin(), samples.end()), histogram, width);
  THistogramResults& r = results_.HistogramResults;
  r.LowestCode = GetFirstNonZeroBin(histogram);
  r.HighestCode = GetLastNonZeroBin(histogram);
  r.MeanCode = (r.LowestCode + r.HighestCode) * 0.5;
  if (logger_)
    logger_->InfoFmt("Start fill loop, LowCode: %d, HighCode: %d", r.LowestCode, r.HighestCode);
  for (int code = r.LowestCode; code <= r.HighestCode; ++code)
    if (histogram[static_cast<std::size_t>(code)] == 0.0)
      r.MissingCodeList.push_back(code);
  if (logger_)
    logger_->Info("End fill loop");
  r.MissingCodes = static_cast<int>(r.MissingCodeList.size());
  r.CodeSpan = histogram.empty() ? 0 : r.HighestCode - r.LowestCode + 1;
  insufficient = false;
  for (int code = r.LowestCode; code <= r.HighestCode && !histogram.empty(); ++code)
    if (histogram[static_cast<std::size_t>(code)] < kSufficientCodeHits) {
      insufficient = true;
      break;
    }
  r.MissingCodesPercent = r.CodeSpan > 0 ? r.MissingCodes * 100.0 / r.CodeSpan : 0.0;
  std::vector<double> probabilities(histogram.size());
  double total = 0.0;
  r.Offset = GetHistogramMeanCode(histogram, probabilities.data(), &total, width);
  r.Total = total;
  out = kr::RealBuffer(std::move(histogram));
  if (job.Dump)
    DumpChannelData(out, job.DumpFolder + QString::asprintf("Channel_%d_SoftwareHistogram_Data.txt", channel_), false);
}

void TChannelAnalysis::inlStage(const kr::RealBuffer& in, kr::RealBuffer& out) {
  const TMethodLog log(logger_, "SLGenericRealINLProcessData", "SLGenericRealINLProcessData (Ch %d)", channel_);
  linearityStage(in, out, 4);
}

void TChannelAnalysis::dnlStage(const kr::RealBuffer& in, kr::RealBuffer& out) {
  const TMethodLog log(logger_, "SLGenericRealDNLProcessData", "SLGenericRealDNLProcessData (Ch %d)", channel_);
  linearityStage(in, out, kINLDNLPlotTypeDNL);
}

// The INL or DNL curve of the histogram. Too narrow a range still gives its
// values, with a notice; codes of the range with too few hits are reported.
void TChannelAnalysis::linearityStage(const kr::RealBuffer& in, kr::RealBuffer& out, int plotType) {
  const std::span<const double> histogram = in.Values();
  results_.HasINLDNL = true;
  results_.HasInsufficientCodes = true;
  bool& insufficient = results_.InsufficientCodes;
  TINLDNLStatistics& statistics = results_.INLDNLResults;
  insufficient = false;
  if (histogram.empty()) {
    out = kr::RealBuffer();
    return;
  }
  std::vector<double> curve;
  if (!CalculateINLDNL(std::vector<double>(histogram.begin(), histogram.end()), curve, statistics, width_, plotType))
    notice(QStringLiteral("Channel %1: Histogram data contains insufficient codes for %2 calculations.")
               .arg(channel_)
               .arg(plotType == kINLDNLPlotTypeDNL ? QStringLiteral("DNL") : QStringLiteral("INL")));
  const int last = std::min(statistics.UpperPeakCode, static_cast<int>(histogram.size()) - 1);
  for (int code = std::max(statistics.LowerPeakCode, 0); code <= last; ++code)
    if (histogram[static_cast<std::size_t>(code)] < kSufficientCodeHits) {
      insufficient = true;
      break;
    }
  out = kr::RealBuffer(std::move(curve));
}

// The curve to show: its values, and X as codes (from the first code the
// curve describes) or, for a spectrum, as bins or frequencies.
void TChannelAnalysis::cookedStage(const kr::RealBuffer& in) {
  const int n = static_cast<int>(in.Size());
  const TMethodLog log(logger_, "SLGenericRealCookedProcessData", "SLGenericRealCookedProcessData (Ch %d, %d samples)",
                       channel_, n);
  const TChannelJob& job = *job_;
  const std::span<const double> values = in.Values();
  TXYData& plot = results_.PlotData;
  results_.HasPlotData = true;
  // The curve is the block the stage before made, shared, not copied: a
  // spectrum's magnitudes, shown as their levels.
  plot.Y = kr::SharedValues(in);
  plot.YLevels = spectrumLevels_;
  if (job.Dump)
    DumpChannelData(in,
                    MakeTimeStampedFileName(job.DumpFolder + QString::asprintf("Channel_%d_Cooked_Data.txt", channel_),
                                            QStringLiteral("_"), true, true),
                    false, spectrumLevels_);
  if (job.DataType == 1) {
    results_.HasInsufficientCodes = true;
    results_.InsufficientCodes = HasInsufficientCodes(values);
    placeX(0.0, 1.0);
    return;
  }
  const PlotTypeRow* type = FindPlotType(job.PlotType);
  if (type == nullptr) {
    if (logger_)
      logger_->Error("Unknown Plot type");
    placeX(0.0, 0.0);
    return;
  }
  switch (type->Data) {
  case PlotDataKind::Samples:
  case PlotDataKind::CodeCounts:
    placeX(0.0, 1.0);
    break;
  case PlotDataKind::Spectrum:
    placeSpectrum(n);
    break;
  case PlotDataKind::CodeLinearity:
    placeX(static_cast<double>(results_.INLDNLResults.FirstCurveCode), 1.0);
    break;
  }
}

void TChannelAnalysis::placeX(double first, double step) {
  results_.PlotData.X = EvenXValues(results_.PlotData.Y.size(), first, step);
}

void TChannelAnalysis::placeSpectrum(int points) {
  TXYData& plot = results_.PlotData;
  results_.HasSpectrumAxes = true;
  results_.DCLevel = points > 0 ? plot.ShownY(0) : 0.0;
  // The samples behind the spectrum: the block analysed, or for a spectrum
  // that came another way the N its N/2 + 1 points stand for.
  const int samples = samplesAnalysed_ > 0 && samplesAnalysed_ / 2 + 1 == points ? samplesAnalysed_ : 2 * (points - 1);
  results_.BinWidth = SpectrumBinWidth(job_->SamplingRate, samples);
  placeX(0.0, job_->Controls.XAxisFrequency ? results_.BinWidth : 1.0);
}
