/*
 * Holds the handlers that the processing chain calls for each block. The raw stage stores the
 * received samples and sends a converted copy on, the analysis stages linked for the plot type
 * fill their result records, and the cooked stage stores the final curve and emits changed. Stages
 * also pass data through the model's fields: the cooked stage reads the first curve code left by
 * the linearity stage and the sample count left by CalculateFFT, so it has to run after them.
 */
#include "kr5/analysis/CodeHistogramINLDNL.h"
#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTIndexException.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/channels/CodeSufficiency.h"
#include "kr5/channels/RawBlockConversion.h"
#include "kr5/channels/SpectrumAxes.h"
#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TChannelModel.h"
#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "platform/dataflow/RealBuffer.h"

#include <algorithm>
#include <utility>

void TChannelModel::wireStages() {
  auto wire = [this](kr::SampleStage& stage, const char* name, auto handler) {
    stage.OnProcessData = [this, name, handler](const kr::RealBuffer& in, kr::RealBuffer& out, bool& send) {
      // The name is recorded before the handler runs, so a stage that throws is still listed. For
      // Raw the handler then resets the list to its own name alone, which drops the stages of the
      // block before.
      StagesRun.push_back(name);
      handler(in, out, send);
    };
  };
  wire(Chain.Raw, "Raw", [this](const kr::RealBuffer& in, kr::RealBuffer& out, bool&) { rawStage(in, out); });
  wire(Chain.GeneralStats, "GeneralStats",
       [this](const kr::RealBuffer& in, kr::RealBuffer&, bool&) { generalStatsStage(in); });
  wire(Chain.FFT, "FFT", [this](const kr::RealBuffer& in, kr::RealBuffer& out, bool&) { fftStage(in, out); });
  wire(Chain.Histogram, "Histogram",
       [this](const kr::RealBuffer& in, kr::RealBuffer& out, bool&) { histogramStage(in, out); });
  wire(Chain.INL, "INL", [this](const kr::RealBuffer& in, kr::RealBuffer& out, bool&) { inlStage(in, out); });
  wire(Chain.DNL, "DNL", [this](const kr::RealBuffer& in, kr::RealBuffer& out, bool&) { dnlStage(in, out); });
  // Cooked ends the chain: it keeps the curve in PlotData, leaves its output unfilled and clears
  // send.
  wire(Chain.Cooked, "Cooked", [this](const kr::RealBuffer& in, kr::RealBuffer&, bool& send) {
    cookedStage(in);
    send = false;
  });
}

void TChannelModel::rawStage(const kr::RealBuffer& in, kr::RealBuffer& out) {
  const int n = static_cast<int>(in.Size());
  const TMethodLog log(logger_, "SLGenericRealRawProcessData",
                       QString::asprintf("SLGenericRealRawProcessData (Ch %d, %d samples)", ChannelIndex, n));
  // A new block: the stages that run from here on are its chain.
  StagesRun.assign(1, "Raw");
  // The last block's notices become the ones to compare with, and this block starts with an empty
  // list; notice relies on this shift happening once per block.
  previousNotices_ = std::exchange(blockNotices_, {});
  // While this is set ProcessData returns at once, so a slot on sampleWidthChanged, emitted
  // further down, cannot start a nested run.
  ProcessingRaw = true;
  if (DumpNumericData && context_.Environment)
    DumpChannelData(in,
                    MakeTimeStampedFileName(context_.Environment->DataDumpPath +
                                                QString::asprintf("Channel_%d_Raw_Data.txt", ChannelIndex),
                                            QStringLiteral("_"), true, true),
                    false);
  const std::span<const double> samples = in.Values();
  // RawData keeps the samples as received, while the converted ones go to out. X is the sample's
  // index, starting at 0.
  RawData.Y.assign(samples.begin(), samples.end());
  RawData.X.resize(RawData.Y.size());
  for (std::size_t i = 0; i < RawData.X.size(); ++i)
    RawData.X[i] = static_cast<double>(i);
  const TChannelDataLink* link = DataLink();
  // The conversion fills out and returns the width to set; 8 bits are assumed when there is no
  // link.
  SetSampleWidth(ConvertRawBlock(in, out, link ? link->GetSampleWidth() : 8));
  // The samples themselves are checked last, so a width too small for them is raised after the
  // conversion has set its own. RawData must already be filled at this point.
  const int spanned = CalculateSampleWidth(RawData);
  if (GetSampleWidth() < spanned)
    SetSampleWidth(spanned);
  ProcessingRaw = false;
}

void TChannelModel::generalStatsStage(const kr::RealBuffer& in) {
  const TMethodLog log(logger_, "SLGenericRealGeneralStatsProcessData",
                       QString::asprintf("SLGenericRealGeneralStatsProcessData (Ch %d)", ChannelIndex));
  GeneralStats = GeneralStatsOf(in.Values());
}

void TChannelModel::fftStage(const kr::RealBuffer& in, kr::RealBuffer& out) {
  const TMethodLog log(logger_, "SLGenericRealFFTProcessData");
  // Each failure is logged. With show set, the capture is also stopped before the message box
  // opens, so it does not keep running behind the box.
  const auto report = [this](const QString& text, bool show) {
    if (logger_)
      logger_->Error(text);
    if (show) {
      StopContinuousAcquisition();
      UiServices::Current().MessageBox(text, QString(), UiServices::mkError, UiServices::mbOK);
    }
  };
  // The first matching handler is taken, so the FFT exceptions stand ahead of std::exception; a
  // failure that reaches that last handler is logged without a message box.
  try {
    CalculateFFT(in.Data(), static_cast<int>(in.Size()));
  } catch (const FFTIndexException& error) {
    report(QStringLiteral("PlotChannel::FFTProcessData: FFTIndexException - ") + QString::fromUtf8(error.what()), true);
  } catch (const FFTException& error) {
    report(QStringLiteral("PlotChannel::FFTProcessData: FFTException - ") + QString::fromUtf8(error.what()), true);
  } catch (const std::exception& error) {
    report(QStringLiteral("PlotChannel::FFTProcessData: Exception") + QString::fromUtf8(error.what()), false);
  }
  // The spectrum is read after CalculateFFT has returned, because the engine analyses when the
  // update bracket inside it closes. These lines also run after a caught exception and then pass
  // on whatever spectrum the engine holds; with no points the output is empty.
  const int points = FFT->SpectrumBins;
  out.Resize(static_cast<std::size_t>(points));
  if (points > 0) {
    const std::span<double> spectrum = out.Writable();
    std::copy_n(FFT->DisplaySpectrum, points, spectrum.begin());
  }
}

void TChannelModel::histogramStage(const kr::RealBuffer& in, kr::RealBuffer& out) {
  const TMethodLog log(logger_, "SLGenericRealHistogramProcessData",
                       QString::asprintf("SLGenericRealHistogramProcessData (Ch %d)", ChannelIndex));
  const std::span<const double> samples = in.Values();
  const int width = GetSampleWidth();
  const int maxWidth = context_.Environment ? context_.Environment->MaxHistogramSampleWidth : 16;
  // Cleared before the width check, so a refused block does not leave the figures of an earlier
  // one behind.
  HistogramResults = THistogramResults();
  // Hardware histogram data already is the code histogram (entry i: the
  // hits of code i); counting its hit numbers as codes again would show a
  // histogram of hit counts. A histogram of samples has 2^width bins: above
  // the set width it is refused rather than taking the memory of billions.
  if (context_.DataType != 1 && width > maxWidth) {
    notice(QStringLiteral("Channel %1: %2-bit samples are wider than the Max Histogram Sample Width (%3 bits); "
                          "no histogram is calculated.")
               .arg(ChannelIndex)
               .arg(width)
               .arg(maxWidth));
    InsufficientCodes = false;
    // The empty buffer tells later stages that there is no histogram; linearityStage answers it
    // with an empty curve.
    out = kr::RealBuffer();
    return;
  }
  std::vector<double> histogram;
  if (context_.DataType == 1)
    histogram.assign(samples.begin(), samples.end());
  else
    CheckCodeRange(std::vector<double>(samples.begin(), samples.end()), histogram, width);
  THistogramResults& r = HistogramResults;
  r.LowestCode = GetFirstNonZeroBin(histogram);
  r.HighestCode = GetLastNonZeroBin(histogram);
  // The middle of the code range, not weighted by hits. With LowestCode 1, HighestCode 3 and no
  // hits on code 2, MeanCode is 2.0, MissingCodeList holds 2, CodeSpan is 3 and
  // MissingCodesPercent is about 33.3.
  r.MeanCode = (r.LowestCode + r.HighestCode) * 0.5;
  if (logger_)
    logger_->InfoFmt("Start fill loop, LowCode: %d, HighCode: %d", r.LowestCode, r.HighestCode);
  for (int code = r.LowestCode; code <= r.HighestCode; ++code)
    if (histogram[static_cast<std::size_t>(code)] == 0.0)
      r.MissingCodeList.push_back(code);
  if (logger_)
    logger_->Info("End fill loop");
  r.MissingCodes = static_cast<int>(r.MissingCodeList.size());
  // Both ends belong to the span, hence the + 1. An empty histogram gives 0, and the percentage
  // below then avoids dividing by it.
  r.CodeSpan = histogram.empty() ? 0 : r.HighestCode - r.LowestCode + 1;
  InsufficientCodes = false;
  // One code of the range with too few hits settles the flag, so the search stops there. Codes
  // outside the range do not count.
  for (int code = r.LowestCode; code <= r.HighestCode && !histogram.empty(); ++code)
    if (histogram[static_cast<std::size_t>(code)] < kSufficientCodeHits) {
      InsufficientCodes = true;
      break;
    }
  r.MissingCodesPercent = r.CodeSpan > 0 ? r.MissingCodes * 100.0 / r.CodeSpan : 0.0;
  // The callee gets a bare pointer without a length, so the buffer is sized to the histogram
  // beforehand. The probabilities are not used afterwards; the mean and the total are kept.
  std::vector<double> probabilities(histogram.size());
  double total = 0.0;
  r.Offset = GetHistogramMeanCode(histogram, probabilities.data(), &total, width);
  r.Total = total;
  // The vector is moved from here, so nothing below may read it; the dump takes its values from
  // out.
  out = kr::RealBuffer(std::move(histogram));
  if (DumpNumericData && context_.Environment)
    DumpChannelData(out,
                    context_.Environment->DataDumpPath +
                        QString::asprintf("Channel_%d_SoftwareHistogram_Data.txt", ChannelIndex),
                    false);
}

void TChannelModel::inlStage(const kr::RealBuffer& in, kr::RealBuffer& out) {
  const TMethodLog log(logger_, "SLGenericRealINLProcessData",
                       QString::asprintf("SLGenericRealINLProcessData (Ch %d)", ChannelIndex));
  linearityStage(in, out, 4);
}

void TChannelModel::dnlStage(const kr::RealBuffer& in, kr::RealBuffer& out) {
  const TMethodLog log(logger_, "SLGenericRealDNLProcessData",
                       QString::asprintf("SLGenericRealDNLProcessData (Ch %d)", ChannelIndex));
  linearityStage(in, out, kINLDNLPlotTypeDNL);
}

// The INL or DNL curve of the histogram. Too narrow a range still gives its
// values, with a notice; codes of the range with too few hits are reported.
void TChannelModel::linearityStage(const kr::RealBuffer& in, kr::RealBuffer& out, int plotType) {
  const std::span<const double> histogram = in.Values();
  // The flag is judged afresh for this curve, over the codes between the two peaks, and replaces
  // what the histogram stage found over its whole range.
  InsufficientCodes = false;
  if (histogram.empty()) {
    out = kr::RealBuffer();
    return;
  }
  std::vector<double> curve;
  if (!CalculateINLDNL(std::vector<double>(histogram.begin(), histogram.end()), curve, INLDNLResults, GetSampleWidth(),
                       plotType))
    notice(QStringLiteral("Channel %1: Histogram data contains insufficient codes for %2 calculations.")
               .arg(ChannelIndex)
               .arg(plotType == kINLDNLPlotTypeDNL ? QStringLiteral("DNL") : QStringLiteral("INL")));
  // The peak codes are limited to valid indexes before they are used: in a histogram of 256
  // entries an upper peak of 300 becomes 255, and a negative lower peak becomes 0.
  const int last = std::min(INLDNLResults.UpperPeakCode, static_cast<int>(histogram.size()) - 1);
  for (int code = std::max(INLDNLResults.LowerPeakCode, 0); code <= last; ++code)
    if (histogram[static_cast<std::size_t>(code)] < kSufficientCodeHits) {
      InsufficientCodes = true;
      break;
    }
  out = kr::RealBuffer(std::move(curve));
}

// A notice is shown once while its condition lasts: blocks in a row that
// meet it again do not repeat it.
void TChannelModel::notice(const QString& text) {
  if (logger_)
    logger_->Error(text);
  // Recorded before the check, so a suppressed notice still counts for the next block. If three
  // blocks in a row meet the condition, the first shows it; were the second not recorded, the
  // third would show it again.
  blockNotices_.push_back(text);
  if (std::find(previousNotices_.begin(), previousNotices_.end(), text) != previousNotices_.end())
    return;
  if (context_.Environment && context_.Environment->ShowNotice)
    context_.Environment->ShowNotice(text);
}

// The curve to show: its values, and X as codes (from the first code the
// curve describes) or, for a spectrum, as bins or frequencies.
void TChannelModel::cookedStage(const kr::RealBuffer& in) {
  const int n = static_cast<int>(in.Size());
  const TMethodLog log(logger_, "SLGenericRealCookedProcessData",
                       QString::asprintf("SLGenericRealCookedProcessData (Ch %d, %d samples)", ChannelIndex, n));
  const std::span<const double> values = in.Values();
  PlotData.Y.assign(values.begin(), values.end());
  PlotData.X.resize(PlotData.Y.size());
  if (DumpNumericData && context_.Environment)
    DumpChannelData(in,
                    MakeTimeStampedFileName(context_.Environment->DataDumpPath +
                                                QString::asprintf("Channel_%d_Cooked_Data.txt", ChannelIndex),
                                            QStringLiteral("_"), true, true),
                    false);
  // With first 100 the points lie at 100, 101, 102 and so on. X already has the length of Y.
  auto codesAsX = [this](double first) {
    for (std::size_t i = 0; i < PlotData.X.size(); ++i)
      PlotData.X[i] = first + static_cast<double>(i);
  };
  const int plotType = context_.PlotType;
  // Hardware histogram data gets codes from 0 whatever the plot type, and its sufficiency is
  // judged on the curve itself; the cases below apply to other data.
  if (context_.DataType == 1) {
    InsufficientCodes = HasInsufficientCodes(values);
    codesAsX(0.0);
  } else {
    switch (plotType) {
    case 1:
    case 3:
      codesAsX(0.0);
      break;
    case 2:
    case 6:
      placeSpectrum(n);
      break;
    case 4:
    case 5:
      // The curve need not begin at code 0: if FirstCurveCode is 12, its first value is drawn at X
      // 12. linearityStage has filled that result for this block.
      codesAsX(static_cast<double>(INLDNLResults.FirstCurveCode));
      break;
    default:
      if (logger_)
        logger_->Error("Unknown Plot type");
      break;
    }
  }
  // Emitted last, because slots read PlotData and the results directly from the model.
  emit changed();
}

void TChannelModel::placeSpectrum(int points) {
  // The first point of the spectrum is the DC level, so PlotData.Y must be filled before this
  // method is called.
  FFTStatistics.DCLevel = points > 0 ? PlotData.Y[0] : 0.0;
  // The samples behind the spectrum: the block analysed, or for a spectrum
  // that came another way the N its N/2 + 1 points stand for.
  const int samples = samplesAnalysed_ > 0 && samplesAnalysed_ / 2 + 1 == points ? samplesAnalysed_ : 2 * (points - 1);
  // 513 points match an analysed block of 1024 or 1025 samples, which is then used as it is. After
  // a block of 2048, which stands for 1025 points, 513 points are counted as 2 * 512 = 1024
  // samples. CalculateFFT also hands this width to the mask source.
  BinWidth = SpectrumBinWidth(SamplingRate(), samples);
  FillSpectrumXAxes(points, BinWidth, FFTXBins, FFTXFrequency);
  // Both axes are filled and kept, and the setting picks the one copied to PlotData.X; without FFT
  // settings it is frequency.
  const bool frequency = context_.FFTControls == nullptr || context_.FFTControls->XAxisFrequency;
  PlotData.X = frequency ? FFTXFrequency : FFTXBins;
}
