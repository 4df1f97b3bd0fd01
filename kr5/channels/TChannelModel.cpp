/*
 * Takes one channel's stored block to its analysis results. The constructor wires the stages,
 * names the files, links the chain for the plot type and then builds the FFT engine on the model's
 * own statistics record. ProcessData sends RawData through the chain, whose FFT stage comes back
 * to CalculateFFT; RecalculateFFT skips the chain and calls CalculateFFT directly. Settings are
 * read anew at each analysis, so a change takes effect on the next run. The data link, the FFT
 * settings and the environment may each be absent, and fixed defaults then stand in.
 */
#include "kr5/channels/TChannelModel.h"

#include "kr5/analysis/CodeHistogramINLDNL.h"
#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/channels/TBinMaskSource.h"
#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "platform/dataflow/RealBuffer.h"

#include <algorithm>

namespace {

// The name put in for %1 brings its own article, giving for example "cannot calculate an FFT."
const char kFlatLineText[] = "The data set describes a flat line, cannot calculate %1.";
const char kAllBinsExcludedCaption[] = "All bins excluded";
const char kAllBinsExcludedText[] = "FFT statistics cannot be calculated because all bins\nhave been excluded. \n\n"
                                    "This can be caused by specifying a channel area, \nthen excluding it entirely "
                                    "with one or more exclusion\nareas.";

// The calculation a plot type cannot do on flat data, or none.
const char* calculationName(int plotType) {
  // Types that fall to the default, such as 1 and 3, return null, and ProcessData then lets flat
  // data through to the chain.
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

// The format goes to a printf-style call with one int argument, so it must hold exactly one %d.
QString channelText(const char* format, int channel) { return QString::asprintf(format, channel); }

// Each analysis entry names the mark at its own position in its table.
template <typename Entries> void numberMarks(Entries& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i].MarkerIndex = static_cast<int>(i);
}

} // namespace

TChannelModel::TChannelModel(int channelIndex, TPlotContext& context, TACPRData* acpr, TMyCodeSiteObject* logger)
    : ChannelIndex(channelIndex), context_(context), logger_(logger) {
  // The handlers are in place before SetDataProcessingFilter links the chain, so no linked stage
  // is without one. Linking touches just the chain, which is why it can run before the FFT engine
  // exists.
  wireStages();
  nameFiles();
  ChannelName = QStringLiteral("Channel %1").arg(ChannelIndex);
  SetDataProcessingFilter();
  numberMarks(FFTStatistics.PeakHarmonics);
  numberMarks(FFTStatistics.PeakHarmonics2);
  numberMarks(FFTStatistics.IntegratedHarmonics);
  numberMarks(FFTStatistics.IntegratedHarmonics2);
  for (TFFTIMDTable* table : {&FFTStatistics.PeakIMD, &FFTStatistics.IntegratedIMD}) {
    numberMarks(table->Order2);
    numberMarks(table->Order3);
  }
  // The module is initialised before the engine is built, and the destructor undoes the two in
  // reverse order.
  InitializeFFTFunctionsModule();
  // The engine receives the addresses of members of this object, so its results appear in
  // FFTStatistics without being copied back. The model must therefore stay where it is, which the
  // deleted copy operations ensure.
  FFT = std::make_unique<TFFT>(&FFTStatistics, acpr ? acpr : &ownACPR_, ChannelIndex);
  const int harmonicIndex = context_.FFTControls ? context_.FFTControls->HarmonicCountIndex : 0;
  // The setting is a zero-based index: index 0 means 1 harmonic, index 4 means 5.
  FFTStatistics.HarmonicCount = harmonicIndex + 1;
  dBUnits = context_.Window ? context_.Window->GetdBUnits() : 1;
  FFT->SetdBUnits(dBUnits);
}

TChannelModel::~TChannelModel() {
  // The engine is destroyed explicitly here because, as a member, it would otherwise outlive the
  // module finalised on the next line.
  FFT.reset();
  FinalizeFFTFunctionsModule();
  Chain.Raw.SendStopCommand();
  Chain.Raw.Input().UnlinkAll();
}

void TChannelModel::SetDataProcessingFilter() {
  const TMethodLog log(logger_, "SetDataProcessingFilter",
                       channelText("SetDataProcessingFilter (Ch %d)", ChannelIndex));
  const int plotType = context_.PlotType;
  const char* name = TChannelProcessingChain::PlotTypeName(plotType);
  if (name == nullptr) {
    // With an unknown type the previous links are dropped as well, so blocks do not keep running
    // through the chain of the old plot type.
    Chain.Unlink();
    if (logger_)
      logger_->Error("Unknown PlotType");
    return;
  }
  if (logger_)
    logger_->Info(name);
  // Both FFT types go through ConfigureFFT, which stops the raw stage before relinking; the others
  // are linked directly.
  if (plotType == 2 || plotType == 6)
    ConfigureFFT();
  else
    Chain.Link(plotType);
}

void TChannelModel::ConfigureFFT() {
  const TMethodLog log(logger_, "ConfigureFFT", channelText("ConfigureFFT (Ch %d)", ChannelIndex));
  Chain.Raw.SendStopCommand();
  // Type 6 keeps its own chain, and a call under any other plot type links the chain of type 2.
  Chain.Link(context_.PlotType == 6 ? 6 : 2);
}

void TChannelModel::ProcessData() {
  const TMethodLog log(
      logger_, "ProcessAndPlotData",
      QString::asprintf("ProcessAndPlotData (Ch: %d, %d samples)", ChannelIndex, static_cast<int>(RawData.Y.size())));
  // rawStage sets ProcessingRaw while it works, so a slot that reacts to its signals by calling
  // this method returns here instead of starting a second run inside the first.
  if (Importing || ProcessingRaw)
    return;
  if (RawData.Y.empty()) {
    emit hasDataChanged(false);
    return;
  }
  // The test comes before any stage runs, so a flat block leaves the results of the block before
  // untouched. The capture is stopped ahead of the message box, so it is no longer running while
  // the box waits.
  if (const char* name = calculationName(context_.PlotType); name && IsFlatData(RawData)) {
    StopContinuousAcquisition();
    UiServices::Current().MessageBox(QString::fromUtf8(kFlatLineText).arg(QLatin1String(name)), QString(),
                                     UiServices::mkInformation, UiServices::mbOK);
    emit hasDataChanged(false);
    return;
  }
  emit hasDataChanged(true);
  // The stored block is shared with the chain, not copied; the raw stage
  // replaces RawData with the same values.
  const kr::RealBuffer block(RawData.Y);
  Chain.Raw.SendStartCommand(SamplingRate());
  Chain.Raw.SendData(block);
  Chain.Raw.SendStopCommand();
}

void TChannelModel::CalculateFFT(const double* samples, int count) {
  const TMethodLog log(logger_, "CalculateFFT");
  // A block of 1024 samples has 512 mask bins, and an odd count is rounded down, so 1025 gives 512
  // too.
  const int bins = count / 2;
  // Locals are destroyed in reverse order: declared ahead of the bracket, both masks still exist
  // when its destructor calls EndUpdate, although their data pointers were handed over earlier in
  // Calculate.
  std::vector<std::uint8_t> exclusion;
  std::vector<std::uint8_t> inclusion;
  FFT->BeginUpdate();
  // The engine analyses when the bracket closes, also after an exception.
  struct UpdateBracket {
    TFFT& fft;
    ~UpdateBracket() { fft.EndUpdate(); }
  } bracket{*FFT};
  // The width is raised when the samples need more bits than the source states, and never lowered:
  // samples spanning 14 bits lift an imported width of 12 to 14, while a 16-bit width stays.
  const int spanned = CalculateSampleWidth(RawData);
  if (GetSampleWidth() < spanned)
    SetSampleWidth(spanned);
  const TChannelDataLink* link = DataLink();
  const TFFTControlSettings defaults;
  const TFFTControlSettings& controls = context_.FFTControls ? *context_.FFTControls : defaults;
  // The count is set just for averaged hardware data. It is at least 2, so a configured 1 becomes
  // 2, and 2 is also used when the environment offers no count.
  if (FFTAveraging && link && link->DataSource() == TChannelDataLink::dsHardware) {
    const TPlotEnvironment* environment = context_.Environment;
    const int wanted = environment && environment->FFTAverageCount ? environment->FFTAverageCount() : 2;
    FFT->SetAverageCount(std::max(2, wanted));
  }
  FFT->SetAverageType(atTrueAverage);
  FFT->TwoTone = context_.PlotType == 6 ? 1 : 0;
  FFT->SetHarmonicCount(FFTStatistics.HarmonicCount);
  FFT->SetDCExclusionBinCount(controls.DCBins);
  FFT->SetFundamentalExclusionBinCount(controls.FundamentalBins);
  FFT->SetHarmonicExclusionBinCount(controls.HarmonicBins);
  FFT->SetWindowType(controls.WindowIndex);
  FFT->SetBitsPerSample(GetSampleWidth());
  FFT->SamplingRate = SamplingRate();
  const std::size_t size = static_cast<std::size_t>(std::max(bins, 0));
  // In the exclusion mask 0 keeps a bin, in the inclusion mask non-zero does. Without a mask
  // source the fill values 0 and 1 let every bin take part.
  if (masks_) {
    masks_->UpdateExclusionMask(bins, BinWidth, exclusion);
    masks_->UpdateInclusionMask(bins, BinWidth, inclusion);
  } else {
    exclusion.assign(size, 0);
    inclusion.assign(size, 1);
  }
  // A bin counts when it is included and not excluded, and one such bin is enough. Both masks are
  // indexed up to bins, so a mask source must fill them to at least that length. A count below 2
  // gives no bins, and the engine is not asked to calculate.
  bool anyBin = false;
  for (int i = 0; i < bins && !anyBin; ++i)
    anyBin = exclusion[i] == 0 && inclusion[i] != 0;
  if (anyBin) {
    FFT->Calculate(samples, count, exclusion.data(), inclusion.data());
    // placeSpectrum later compares this count with the number of spectrum points to find the bin
    // width.
    samplesAnalysed_ = count;
    FFTResultsPresent = true;
  } else {
    UiServices::Current().MessageBox(QString::fromUtf8(kAllBinsExcludedText),
                                     QString::fromUtf8(kAllBinsExcludedCaption), UiServices::mkWarning,
                                     UiServices::mbOK);
  }
}

bool TChannelModel::RecalculateFFT() {
  const TMethodLog log(logger_, "RecalculateFFT", channelText("RecalculateFFT (Ch %d)", ChannelIndex));
  // The engine is called on the stored samples outside the chain, so PlotData is not refreshed and
  // changed is not emitted; a caller that needs the new curve drawn has to use ProcessData.
  if (!FFTResultsPresent || RawData.Y.empty())
    return false;
  try {
    CalculateFFT(RawData.Y.data(), static_cast<int>(RawData.Y.size()));
    return true;
  } catch (const std::exception&) {
    UiServices::Current().MessageBox(
        QStringLiteral("Error calculating FFT.\nThis is most likely caused by a data acquisition error."),
        QStringLiteral("Hardware Error"), UiServices::mkError, UiServices::mbOK);
    return false;
  }
}

void TChannelModel::ReconfigureFFTWindowType() {
  const TMethodLog log(logger_, "ReconfigureFFTWindowType",
                       channelText("ReconfigureFFTWindowType (Ch %d)", ChannelIndex));
  // The user's own bins stay while the automatic update is off.
  TFFTControlSettings* controls = context_.FFTControls;
  // The suggestions are stored in the settings before ProcessData runs, because CalculateFFT takes
  // its bin counts from there. Each is limited to the range from 0 to kMaxBins.
  if (controls && controls->AutoOmittedBins) {
    const int window = controls->WindowIndex;
    const auto clamp = [](int n) { return std::clamp(n, 0, TFFTControlSettings::kMaxBins); };
    controls->FundamentalBins = clamp(FFT->GetSuggestedFundExclBinCount(window));
    controls->HarmonicBins = clamp(FFT->GetSuggestedHarmExclBinCount(window));
    controls->DCBins = clamp(FFT->GetSuggestedDCExclBinCount(window));
  }
  ProcessData();
}

void TChannelModel::SetFFTAveraging(bool on) {
  const TMethodLog log(logger_, "SetFFTAveraging",
                       QString::asprintf("SetFFTAveraging, State: %s", on ? "true" : "false"));
  // The field decides whether CalculateFFT sets an average count, while the engine keeps its own
  // switch; both have to change together.
  FFTAveraging = on;
  FFT->SetAveraging(on);
}

bool TChannelModel::SetdBUnits(int units) {
  const TMethodLog log(logger_, "SetdBUnits", channelText("SetdBUnits (Ch %d)", ChannelIndex));
  if (RawData.Y.empty() || !FFT)
    return false;
  FFT->SetdBUnits(units);
  return true;
}

void TChannelModel::SetBinMasks(const TBinMaskSource* masks) { masks_ = masks; }

void TChannelModel::Reset() {
  RawData = {};
  PlotData = {};
  SetdBUnits(1);
  Comment.clear();
  Modified = false;
  // Until another analysis has run, RecalculateFFT now returns false.
  FFTResultsPresent = false;
}

int TChannelModel::GetSampleWidth() const {
  const TChannelDataLink* link = DataLink();
  // Without a link the source is -1, which lands in the default case: the error is logged and 14
  // bits are assumed, so callers get a usable width either way.
  const int source = link ? link->DataSource() : -1;
  switch (source) {
  case TChannelDataLink::dsSigGen:
    return link->GetSGSampleWidth();
  case TChannelDataLink::dsHardware:
    return link->GetHWSampleWidth();
  case TChannelDataLink::dsImported:
    return link->ImportSampleWidth();
  default:
    if (logger_)
      logger_->Error("PlotChannel::GetSampleWidth - undefined SLDataLink->DataSoruce");
    return 14;
  }
}

void TChannelModel::SetSampleWidth(int bits) {
  const TMethodLog log(logger_, "SetSampleWidth", channelText("SetSampleWidth (Ch %d)", ChannelIndex));
  // Imported data is the one source whose width is stored from here; for generator and hardware
  // data the link keeps its own value. The signal goes out in both cases, so a slot should read
  // GetSampleWidth and not assume a change.
  if (TChannelDataLink* link = DataLink(); link && link->DataSource() == TChannelDataLink::dsImported)
    link->SetImportSampleWidth(bits);
  emit sampleWidthChanged();
}

TChannelDataLink* TChannelModel::DataLink() const {
  return context_.Environment ? context_.Environment->DataLink : nullptr;
}

double TChannelModel::SamplingRate() const {
  const TChannelDataLink* link = DataLink();
  // Without a link the rate is 0, and that value also goes into the chain's start command and the
  // bin width.
  return link ? link->GetSamplingRate() : 0.0;
}

void TChannelModel::StopContinuousAcquisition() const {
  if (context_.Environment && context_.Environment->StopContinuousAcquisition)
    context_.Environment->StopContinuousAcquisition();
}
