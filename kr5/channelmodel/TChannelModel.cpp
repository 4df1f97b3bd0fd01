#include "kr5/channelmodel/TChannelModel.h"

#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/StatisticsUnits.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "kr5/channelmodel/PlotDataContext.h"
#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/SpectrumAxes.h"
#include "kr5/channelmodel/TBinMaskSource.h"
#include "kr5/channelmodel/TChannelAnalysis.h"
#include "kr5/channelmodel/TChannelAnalysisWorker.h"
#include "kr5/channelmodel/TChannelDataLink.h"
#include "kr5/channelmodel/TChannelJob.h"
#include "kr5/channelmodel/TChannelProcessingChain.h"
#include "kr5/channelmodel/TChannelResults.h"
#include "kr5/channelmodel/TFFTControlSettings.h"
#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "platform/dataflow/RealBuffer.h"

#include <QTimer>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The calculation a plot type cannot do on flat data, or none.
const char* flatDataCalculation(int plotType) {
  const PlotTypeRow* row = FindPlotType(plotType);
  return row ? row->FlatDataCalculation : nullptr;
}

const char kFlatLineText[] = "The data set describes a flat line, cannot calculate %1.";
const char kAllBinsExcludedCaption[] = "All bins excluded";
const char kAllBinsExcludedText[] = "FFT statistics cannot be calculated because all bins\nhave been excluded. \n\n"
                                    "This can be caused by specifying a channel area, \nthen excluding it entirely "
                                    "with one or more exclusion\nareas.";

QString channelText(const char* format, int channel) { return QString::asprintf(format, channel); }

// The job analyses a spectrum: it reads the FFT settings and the areas.
bool spectrumJob(const TChannelJob& job) {
  return job.What == TChannelJob::Statistics || PlotTypeOf(job.PlotType).Spectrum();
}

} // namespace

TChannelModel::TChannelModel(Session& session, int channelIndex, const PlotDataContext& context, TACPRData* acpr,
                             TMyCodeSiteObject* logger)
    : ChannelIndex(channelIndex), session_(session), context_(context), logger_(logger),
      acpr_(acpr ? acpr : &ownACPR_) {
  nameFiles();
  ChannelName = QStringLiteral("Channel %1").arg(ChannelIndex);
  SetDataProcessingFilter();
  dBUnits = context_.dBUnits;
  analysisUnits_ = dBUnits;
  analysis_ = std::make_unique<TChannelAnalysis>(ChannelIndex, dBUnits, logger_);
  spare_ = std::make_unique<TChannelResults>();
  spareRelease_ = new QTimer(this);
  spareRelease_->setSingleShot(true);
  spareRelease_->setInterval(kSpareKeptMs);
  connect(spareRelease_, &QTimer::timeout, this, [this] {
    *spare_ = TChannelResults();
    // The analysis is the user-interface thread's while the worker idles.
    if (!worker_ || !worker_->Busy())
      analysis_->ReleaseWorkArrays();
  });
  FFTStatistics = analysis_->Statistics();
  const int harmonicIndex = context_.FFTControls ? context_.FFTControls->HarmonicCountIndex : 0;
  FFTStatistics.HarmonicCount = harmonicIndex + 1;
  // A block that arrives is analysed; the chain behind the input is the
  // analysis's own.
  Raw.OnProcessData = [this](const kr::RealBuffer& in, kr::RealBuffer&, bool& send) {
    send = false;
    TChannelJob job = makeJob(false, in);
    arrivedSerial_ = job.Serial;
    arrivalOnItsWay_ = true;
    analyse(std::move(job));
  };
}

TChannelModel::~TChannelModel() {
  EndAnalysis();
  Raw.Input().UnlinkAll();
}

void TChannelModel::EndAnalysis() {
  worker_.reset();
  arrivalOnItsWay_ = false;
  analyseAgain_ = false;
  setBusy(false);
}

void TChannelModel::SetDataProcessingFilter() {
  const TMethodLog log(logger_, "SetDataProcessingFilter",
                       channelText("SetDataProcessingFilter (Ch %d)", ChannelIndex));
  const int plotType = context_.PlotType;
  const char* name = TChannelProcessingChain::PlotTypeName(plotType);
  if (name == nullptr) {
    if (logger_)
      logger_->Error("Unknown PlotType");
    return;
  }
  if (logger_)
    logger_->Info(name);
}

void TChannelModel::ProcessData() {
  const TMethodLog log(
      logger_, "ProcessAndPlotData",
      QString::asprintf("ProcessAndPlotData (Ch: %d, %d samples)", ChannelIndex, static_cast<int>(RawData.Y.size())));
  if (Importing)
    return;
  if (arrivalOnItsWay_) {
    analyseAgain_ = true;
    return;
  }
  if (RawData.Y.empty()) {
    emit hasDataChanged(false);
    return;
  }
  if (const char* name = flatDataCalculation(context_.PlotType); name && IsFlatData(RawData)) {
    StopContinuousAcquisition();
    UiServices::Current().MessageBox(QString::fromUtf8(kFlatLineText).arg(QLatin1String(name)), QString(),
                                     UiServices::mkInformation, UiServices::mbOK);
    emit hasDataChanged(false);
    return;
  }
  emit hasDataChanged(true);
  analyse(makeJob(false, kr::RealBuffer(RawData.Y)));
}

// What the analysis reads is taken now: the settings, the sample width and
// the areas' bin masks (the areas belong to the plot). A spectrum with every
// bin left out is not analysed, which is said at once.
TChannelJob TChannelModel::makeJob(bool statistics, kr::RealBuffer samples) {
  TChannelJob job;
  job.What = statistics ? TChannelJob::Statistics : TChannelJob::Block;
  job.Serial = ++serial_;
  job.Samples = std::move(samples);
  job.SamplingRate = SamplingRate();
  job.PlotType = context_.PlotType;
  job.DataType = context_.DataType;
  job.SampleWidth = GetSampleWidth();
  const TChannelDataLink* link = DataLink();
  job.LinkSampleWidth = link ? link->GetSampleWidth() : 8;
  job.WidthFollowsData = link && link->DataSource() == TChannelDataLink::dsImported;
  const TPlotEnvironment* environment = context_.Environment;
  if (environment) {
    job.MaxHistogramSampleWidth = environment->MaxHistogramSampleWidth;
    job.Dump = DumpNumericData;
    job.DumpFolder = environment->DataDumpPath;
  }
  if (context_.FFTControls)
    job.Controls = *context_.FFTControls;
  // The count the FFT controls show, like every other setting of the job.
  job.HarmonicCount = context_.FFTControls ? context_.FFTControls->HarmonicCountIndex + 1 : FFTStatistics.HarmonicCount;
  job.Averaging = FFTAveraging;
  job.AveragingSwitches = averagingSwitches_;
  job.DBUnits = analysisUnits_;
  if (FFTAveraging && link && link->DataSource() == TChannelDataLink::dsHardware) {
    int wanted = 2;
    emit session_.fftAverageCountRequested(&wanted);
    job.AverageCount = std::max(2, wanted);
  }
  if (!spectrumJob(job))
    return job;
  const int bins = static_cast<int>(job.Samples.Size() / 2);
  if (masks_) {
    TBinMasks masks = masks_->Masks(bins, BinWidth);
    job.Exclusion = std::move(masks.Exclusion);
    job.Inclusion = std::move(masks.Inclusion);
    job.AnyBin = masks.AnyBin;
  } else {
    job.AnyBin = bins > 0;
  }
  takeSettings(job);
  if (!job.AnyBin)
    UiServices::Current().MessageBox(QString::fromUtf8(kAllBinsExcludedText),
                                     QString::fromUtf8(kAllBinsExcludedCaption), UiServices::mkWarning,
                                     UiServices::mbOK);
  return job;
}

TChannelModel::TAnalysisSettings TChannelModel::settingsOf(const TChannelJob& job) {
  const TFFTControlSettings& controls = job.Controls;
  return {controls.WindowIndex,  controls.DCBins,   controls.FundamentalBins,
          controls.HarmonicBins, job.HarmonicCount, job.DBUnits,
          job.Exclusion,         job.Inclusion};
}

// The settings the controls show now, with the areas of the last spectrum
// asked for (the areas change only by asking for one).
TChannelModel::TAnalysisSettings TChannelModel::shownSettings() const {
  TAnalysisSettings shown = settings_;
  shown.DBUnits = analysisUnits_;
  if (const TFFTControlSettings* controls = context_.FFTControls) {
    shown.Window = controls->WindowIndex;
    shown.DCBins = controls->DCBins;
    shown.FundamentalBins = controls->FundamentalBins;
    shown.HarmonicBins = controls->HarmonicBins;
    shown.HarmonicCount = controls->HarmonicCountIndex + 1;
  }
  return shown;
}

void TChannelModel::takeSettings(const TChannelJob& job) { settings_ = settingsOf(job); }

void TChannelModel::analyse(TChannelJob job) {
  if (job.Samples.Size() <= kInPlaceSamples) {
    // The engine is the worker's while it runs a job.
    if (worker_)
      worker_->WaitIdle();
    adopt(analysis_->Run(job, takeSpare()));
    return;
  }
  if (!worker_)
    worker_ = std::make_unique<TChannelAnalysisWorker>(*analysis_,
                                                       [this](TChannelResults results) { adopt(std::move(results)); });
  setBusy(true);
  if (spectrumJob(job))
    asked_.emplace_back(job.Serial, settingsOf(job));
  worker_->Submit(std::move(job), takeSpare());
}

TChannelResults TChannelModel::takeSpare() {
  spareRelease_->stop();
  return std::move(*spare_);
}

// The settings the worker's job of serial was asked with, once: the jobs
// before it either brought their results already or were replaced. None for
// a job that analyses no spectrum.
std::optional<TChannelModel::TAnalysisSettings> TChannelModel::askedWith(unsigned serial) {
  while (!asked_.empty() && asked_.front().first < serial)
    asked_.pop_front();
  if (asked_.empty() || asked_.front().first != serial)
    return std::nullopt;
  TAnalysisSettings settings = std::move(asked_.front().second);
  asked_.pop_front();
  return settings;
}

// A block shown again while a newer one was on its way (a setting changed)
// is asked for once that one is in, with what is set then, unless taking it
// in asked for it already.
void TChannelModel::adopt(TChannelResults r) {
  const bool arrivalIn = arrivalOnItsWay_ && r.Serial >= arrivedSerial_;
  if (arrivalIn)
    arrivalOnItsWay_ = false;
  const unsigned asked = serial_;
  takeIn(std::move(r));
  if (arrivalIn && std::exchange(analyseAgain_, false) && serial_ == asked)
    ProcessData();
}

// The arrays the results replace are kept as the spare of the next job. For
// a long block the channel reports itself idle only once they are in and
// shown: the capture's next block is analysed in the arrays just replaced,
// which the plot no longer draws, rather than beside them in arrays of its
// own.
void TChannelModel::takeIn(TChannelResults r) {
  // A short block's arrays are small, and its next block need not wait for
  // these results to be shown.
  // A statistics job brings no block, only the count it analysed.
  const std::size_t samples = std::max(r.RawData.Y.size(), static_cast<std::size_t>(std::max(r.SamplesAnalysed, 0)));
  if (samples < static_cast<std::size_t>(TFFT::TWindowedDFTResults::kInPlaceFrom))
    setBusy(worker_ && worker_->Busy());
  spareRelease_->start();
  // Results of data forgotten since, or for a plot type left meanwhile, are
  // not shown. The block that arrived last is not lost with them: it goes
  // through again for the type shown.
  if (r.Serial < firstWanted_ || r.PlotType != context_.PlotType) {
    const bool arrivedLast = r.Serial >= firstWanted_ && r.Serial == arrivedSerial_ && r.HasRaw;
    TXYData arrived = arrivedLast ? std::exchange(r.RawData, TXYData()) : TXYData();
    *spare_ = std::move(r);
    if (arrivedLast) {
      RawData = std::move(arrived);
      ProcessData();
    }
    setBusy(worker_ && worker_->Busy());
    return;
  }
  // A spectrum analysed with settings other than those shown now (the
  // window changed while it was analysed) would show figures that the
  // settings shown do not give. A job asked since brings the figures;
  // without one the block goes through again with the settings shown.
  if (const std::optional<TAnalysisSettings> asked = askedWith(r.Serial); asked && *asked != shownSettings()) {
    const bool newerAsked = r.Serial != serial_;
    kr::RealBuffer block = r.HasRaw ? kr::RealBuffer(r.RawData.Y) : kr::RealBuffer(RawData.Y);
    const bool statistics = r.Statistics;
    r.RawData = TXYData();
    *spare_ = std::move(r);
    if (!newerAsked && block.Size() > 0)
      analyse(makeJob(statistics, std::move(block)));
    setBusy(worker_ && worker_->Busy());
    return;
  }
  // A spectrum analysed without figures (the analysis failed, or every bin
  // was left out) leaves none of the last block's standing as if they were
  // this one's.
  const bool spectrumAnalysed =
      r.Statistics || std::find_if(r.StagesRun.begin(), r.StagesRun.end(), [](const char* stage) {
                        return std::strcmp(stage, "FFT") == 0;
                      }) != r.StagesRun.end();
  for (const int width : r.SampleWidths)
    SetSampleWidth(width);
  if (!r.Statistics)
    StagesRun = std::move(r.StagesRun);
  // The block replaced goes: the next results share their own block.
  if (r.HasRaw)
    RawData = std::exchange(r.RawData, TXYData());
  if (r.HasGeneralStats)
    GeneralStats = r.GeneralStats;
  if (r.HasHistogram)
    HistogramResults = std::move(r.HistogramResults);
  if (r.HasINLDNL)
    INLDNLResults = std::move(r.INLDNLResults);
  if (r.HasInsufficientCodes)
    InsufficientCodes = r.InsufficientCodes;
  if (spectrumAnalysed && !r.HasFFT) {
    TFFTStatistics none;
    none.HarmonicCount = FFTStatistics.HarmonicCount;
    none.Available = false;
    takeStatistics(none);
  }
  if (r.HasFFT) {
    takeStatistics(r.FFTStatistics);
    FFTResultsPresent = true;
    samplesAnalysed_ = r.SamplesAnalysed;
    acpr_->Magnitude.swap(r.ACPRMagnitude);
    acpr_->DataPoints = r.SamplesAnalysed;
    acpr_->NoiseBandwidthRoot = r.NoiseBandwidthRoot;
  }
  if (r.HasSpectrumAxes) {
    FFTStatistics.DCLevel = r.DCLevel;
    BinWidth = r.BinWidth;
  }
  if (r.HasPlotData) {
    std::swap(PlotData, r.PlotData);
    plotRange_ = r.PlotRange;
    // The X axis was switched between bins and Hz while the block was
    // analysed.
    const bool frequency = context_.FFTControls == nullptr || context_.FFTControls->XAxisFrequency;
    if (r.HasSpectrumAxes && r.XAxisFrequency != frequency) {
      plotRange_.reset();
      // New values: the ones given are shared with the analysis.
      PlotData.X = EvenXValues(PlotData.X.size(), 0.0, frequency ? BinWidth : 1.0);
    }
  }
  if (!r.Statistics)
    showNotices(std::move(r.Notices));
  for (const QString& error : r.Errors) {
    StopContinuousAcquisition();
    UiServices::Current().MessageBox(error, QString(), UiServices::mkError, UiServices::mbOK);
  }
  const bool statistics = r.Statistics;
  const bool plotData = r.HasPlotData;
  *spare_ = std::move(r);
  if (statistics)
    emit statisticsChanged();
  else if (plotData)
    emit changed();
  setBusy(worker_ && worker_->Busy());
}

// The channel's own entry in the record stays: the DC level of the trace.
// The harmonic count comes with the figures, the count they were analysed
// with.
void TChannelModel::takeStatistics(const TFFTStatistics& statistics) {
  const double dcLevel = FFTStatistics.DCLevel;
  FFTStatistics = statistics;
  FFTStatistics.DCLevel = dcLevel;
}

// A notice is shown once while its condition lasts: blocks in a row that
// meet it again do not repeat it.
void TChannelModel::showNotices(std::vector<QString> notices) {
  previousNotices_ = std::exchange(blockNotices_, std::move(notices));
  for (const QString& text : blockNotices_) {
    if (std::find(previousNotices_.begin(), previousNotices_.end(), text) != previousNotices_.end())
      continue;
    emit session_.alertRequested(text.toHtmlEscaped());
  }
}

void TChannelModel::setBusy(bool busy) {
  if (busy == busy_)
    return;
  busy_ = busy;
  emit analysisBusyChanged(busy);
  emit session_.analysisBusyChanged(busy);
}

bool TChannelModel::RecalculateFFT() {
  const TMethodLog log(logger_, "RecalculateFFT", channelText("RecalculateFFT (Ch %d)", ChannelIndex));
  if (!FFTResultsPresent || RawData.Y.empty())
    return false;
  if (arrivalOnItsWay_) {
    analyseAgain_ = true;
    return true;
  }
  analyse(makeJob(true, kr::RealBuffer(RawData.Y)));
  return true;
}

std::vector<double> TChannelModel::SpectrumOf(const std::vector<double>& samples) {
  TFFT& engine = Engine();
  analysis_->Run(makeJob(true, kr::RealBuffer(samples)));
  if (engine.DisplaySpectrum == nullptr)
    return {};
  return std::vector<double>(engine.DisplaySpectrum, engine.DisplaySpectrum + engine.SpectrumBins);
}

TFFT& TChannelModel::Engine() {
  WaitForResults();
  return analysis_->Engine();
}

std::optional<kr::TraceRange> TChannelModel::TakePlotRange() { return std::exchange(plotRange_, std::nullopt); }

void TChannelModel::WaitForResults() {
  // Results taken in may ask for their block again (settings changed while
  // it was analysed).
  while (worker_) {
    worker_->WaitIdle();
    if (!worker_->Busy())
      return;
  }
}

void TChannelModel::ReconfigureFFTWindowType() {
  const TMethodLog log(logger_, "ReconfigureFFTWindowType",
                       channelText("ReconfigureFFTWindowType (Ch %d)", ChannelIndex));
  // The user's own bins stay while the automatic update is off.
  TFFTControlSettings* controls = context_.FFTControls;
  if (controls && controls->AutoOmittedBins) {
    const int window = controls->WindowIndex;
    // The window's own width in bins: taken from its description, not from
    // the engine, which may be analysing a block on the worker.
    const int bins = std::clamp(kr_window_bin_count(window), 0, TFFTControlSettings::kMaxBins);
    controls->FundamentalBins = bins;
    controls->HarmonicBins = bins;
    controls->DCBins = bins;
  }
  ProcessData();
}

void TChannelModel::SetFFTAveraging(bool on) {
  const TMethodLog log(logger_, "SetFFTAveraging",
                       QString::asprintf("SetFFTAveraging, State: %s", on ? "true" : "false"));
  FFTAveraging = on;
  // The engine takes it with the next job, after the block it may be
  // analysing now.
  ++averagingSwitches_;
}

bool TChannelModel::SetdBUnits(int units) {
  const TMethodLog log(logger_, "SetdBUnits", channelText("SetdBUnits (Ch %d)", ChannelIndex));
  if (RawData.Y.empty())
    return false;
  // While a long block's spectrum is on its way the figures shown move at
  // once and the engine takes the units with the next job; the block's own
  // figures, analysed in the units before, are then not shown (see adopt).
  if (!asked_.empty()) {
    if (units != analysisUnits_)
      MoveStatisticsToUnits(FFTStatistics, units);
    analysisUnits_ = units;
    return true;
  }
  Engine().SetdBUnits(units);
  analysisUnits_ = units;
  takeStatistics(analysis_->Statistics());
  return true;
}

void TChannelModel::SetBinMasks(const TBinMaskSource* masks) { masks_ = masks; }

void TChannelModel::Reset() {
  // What is still being analysed belongs to the data forgotten here.
  firstWanted_ = serial_ + 1;
  arrivalOnItsWay_ = false;
  analyseAgain_ = false;
  RawData = {};
  PlotData = {};
  SetdBUnits(1);
  Comment.clear();
  Modified = false;
  FFTResultsPresent = false;
}

int TChannelModel::GetSampleWidth() const {
  const TChannelDataLink* link = DataLink();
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
  if (TChannelDataLink* link = DataLink(); link && link->DataSource() == TChannelDataLink::dsImported)
    link->SetImportSampleWidth(bits);
  emit sampleWidthChanged();
}

TChannelDataLink* TChannelModel::DataLink() const {
  return context_.Environment ? context_.Environment->DataLink : nullptr;
}

double TChannelModel::SamplingRate() const {
  const TChannelDataLink* link = DataLink();
  return link ? link->GetSamplingRate() : 0.0;
}

void TChannelModel::StopContinuousAcquisition() const { emit session_.continuousModeRequested(false); }
