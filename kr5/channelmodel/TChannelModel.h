#pragma once

#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/analysis/TINLDNLStatistics.h"
#include "kr5/channelmodel/TGeneralStats.h"
#include "kr5/channelmodel/THistogramResults.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TXYData.h"
#include "platform/dataflow/SampleStage.h"
#include "platform/plot/TraceRange.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct ChannelFileContent;
class TBinMaskSource;
class TChannelAnalysis;
class TChannelAnalysisWorker;
class TChannelDataLink;
class TFFT;
class QTimer;
class Session;
class TMyCodeSiteObject;
struct TChannelJob;
struct TChannelResults;
struct PlotDataContext;

// The data and analysis of one plot channel, without any widget: the block
// it received and the curve it shows, the analysis that turns one into the
// other for the plot type (TChannelAnalysis: the processing chain and the FFT
// engine) and the results of each stage, the channel's name and data-file
// identity, and the saving of its data file.
//
// When a block arrives it reads the plot type, data type, FFT settings and
// environment from the data its window shares (its number and dB units only
// when it is made). It never draws: it emits changed when a block's results
// are in, and its view draws from its fields (mark indexes, no plot objects).
//
// A block of up to kInPlaceSamples samples is analysed at once: its
// analysis takes less than a frame, and the results are in when the block
// has been handed over. A longer block goes to the channel's worker thread
// and its results arrive later, in order, through the event loop; the
// fields keep the previous results meanwhile. The model itself is used on
// the user-interface thread only.
class TChannelModel : public QObject {
  Q_OBJECT

public:
  // session: where notices, the end of a continuous capture and the
  // channel's business go, and where the settings it reads come from. acpr:
  // the plot's ACPR record the FFT engine fills, or none (the model keeps
  // its own). context: what the plot window shares, which the window keeps
  // up to date and the model only reads.
  TChannelModel(Session& session, int channelIndex, const PlotDataContext& context, TACPRData* acpr,
                TMyCodeSiteObject* logger);
  ~TChannelModel() override;
  TChannelModel(const TChannelModel&) = delete;
  TChannelModel& operator=(const TChannelModel&) = delete;

  static constexpr std::size_t kInPlaceSamples = 16384;
  static constexpr int kSpareKeptMs = 500;

  // Logs the chain of the context's plot type (an unknown type as an
  // error); each block is analysed with the chain of the type it met.
  void SetDataProcessingFilter();

  // Runs the stored block through the chain. Nothing while a block is being
  // imported; no data, or flat data a calculation of the plot type cannot
  // use (shown, and a continuous capture stopped), runs nothing and reports
  // hasDataChanged(false).
  void ProcessData();
  // Analyses the stored block's spectrum again with the current settings
  // and areas (only after an FFT stage produced results; false otherwise);
  // statisticsChanged follows when the new figures are in. A failure is
  // shown.
  bool RecalculateFFT();
  // The spectrum in dB (DC upwards) of samples, analysed with the channel's
  // settings; the channel's own results stay as they are.
  std::vector<double> SpectrumOf(const std::vector<double>& samples);
  // The FFT engine, once no analysis runs on the worker.
  TFFT& Engine();
  // Waits for the analyses asked so far, and those their results ask for,
  // and takes their results in.
  void WaitForResults();
  // Lets the analysis running finish, drops those waiting and their
  // results, and reports the channel no longer busy: for the channel's
  // owner while it can still hear that.
  void EndAnalysis();
  // Where PlotData lies, found with the last results, once; none after that
  // or when PlotData changed as the results were taken in.
  std::optional<kr::TraceRange> TakePlotRange();
  // Takes the suggested exclusion bins of the window set in the FFT settings
  // into them, then processes the stored block again.
  void ReconfigureFFTWindowType();
  void SetFFTAveraging(bool on);
  // New dB units for the engine; false when there is no data to express.
  bool SetdBUnits(int units);
  void SetBinMasks(const TBinMaskSource* masks);

  // Forgets the data, the results and the comment.
  void Reset();

  int GetSampleWidth() const;
  void SetSampleWidth(int bits);
  double SamplingRate() const;
  TChannelDataLink* DataLink() const;

  // The model's part of its data file: name, width, rate, export name,
  // comment and samples.
  ChannelFileContent FileContent() const;
  // Imported data names its channel file by the imported file's full path,
  // which no channel folder can hold: before it is saved as channel data it
  // takes the first free channel file name instead.
  void NameChannelFileForSaving();
  // Writes the content to path safely: the old file stays whole until the
  // new one is complete, and is then kept under backupPath (path +
  // ".Backup" when empty); clears Modified when written. A failure is shown
  // and Modified stays set.
  bool Save(const QString& path, const ChannelFileContent& content, const QString& backupPath = QString());
  // Unchecks the main window's continuous acquisition, when there is one.
  void StopContinuousAcquisition() const;

  const int ChannelIndex;
  // Where the channel's blocks come in: linked to the data link's output
  // while the channel receives.
  kr::SampleStage Raw;
  // The block as received: Y the samples; X empty, sample i being at i
  // (a channel file read in keeps its X until the block is processed).
  TXYData RawData;
  TXYData PlotData;
  TGeneralStats GeneralStats;
  THistogramResults HistogramResults;
  TINLDNLStatistics INLDNLResults;
  TFFTStatistics FFTStatistics;
  double BinWidth = 0.0;
  int dBUnits = 1;
  bool FFTAveraging = false;
  // The last FFT stage produced results (the statistics describe the stored
  // samples); RecalculateFFT works only then.
  bool FFTResultsPresent = false;
  bool InsufficientCodes = false;
  bool Importing = false;
  // The stages that handled the last block whose results are in, in order,
  // from Raw on: what the chain of the plot type actually ran.
  std::vector<const char*> StagesRun;

  bool LoadedFromFile = false;
  bool Modified = false;
  QString ChannelName;
  QString FileSuffix;
  QString ExportName;
  QString ChannelFileName;
  QString ImportFileName;
  QStringList Comment;

signals:
  // A block has gone through the chain: PlotData and the results of the
  // plot type's stages are new.
  void changed();
  // The spectrum's figures were analysed again (RecalculateFFT, new dB
  // units); the trace is unchanged.
  void statisticsChanged();
  // The channel has analyses running or waiting on its worker (true), or
  // none any more (false): a capture hands on its next block once the
  // analyses of the last one are in. The Session hears it too.
  void analysisBusyChanged(bool busy);
  // Whether the channel has data to show, reported as processing begins.
  void hasDataChanged(bool hasData);
  // The sample width was set from the data or the data link.
  void sampleWidthChanged();

private:
  // What a spectrum's figures are analysed with, of a job's settings.
  struct TAnalysisSettings {
    int Window = -1;
    int DCBins = 0;
    int FundamentalBins = 0;
    int HarmonicBins = 0;
    int HarmonicCount = 0;
    int DBUnits = 1;
    std::shared_ptr<const std::vector<std::uint8_t>> Exclusion;
    std::shared_ptr<const std::vector<std::uint8_t>> Inclusion;
    bool operator==(const TAnalysisSettings&) const = default;
  };

  static TAnalysisSettings settingsOf(const TChannelJob& job);
  TAnalysisSettings shownSettings() const;
  std::optional<TAnalysisSettings> askedWith(unsigned serial);

  TChannelJob makeJob(bool statistics, kr::RealBuffer samples);
  void takeSettings(const TChannelJob& job);
  TChannelResults takeSpare();
  void analyse(TChannelJob job);
  void adopt(TChannelResults results);
  void takeIn(TChannelResults results);
  void takeStatistics(const TFFTStatistics& statistics);
  void showNotices(std::vector<QString> notices);
  void setBusy(bool busy);
  void nameFiles();
  QString freeChannelFileName() const;

  Session& session_;
  const PlotDataContext& context_;
  TMyCodeSiteObject* logger_;
  const TBinMaskSource* masks_ = nullptr;
  // The plot's ACPR record the engine's magnitudes go to, or the model's own.
  TACPRData* acpr_;
  int samplesAnalysed_ = 0;
  std::optional<kr::TraceRange> plotRange_;
  // The notices of the last block and of the one before.
  std::vector<QString> blockNotices_;
  std::vector<QString> previousNotices_;
  // The ACPR record of a plot without readouts.
  TACPRData ownACPR_;
  // The serial of the last job asked for; results of jobs before the
  // firstWanted_ one (asked before a reset) are dropped.
  unsigned serial_ = 0;
  unsigned firstWanted_ = 0;
  // The serial of the job of the block that arrived last, and whether its
  // results are still to come. Meanwhile nothing asks for the block shown
  // again (a changed setting or plot type): that job would replace the new
  // block's, which its results then bring for what is shown (see adopt).
  unsigned arrivedSerial_ = 0;
  bool arrivalOnItsWay_ = false;
  // Something asked for the block shown again meanwhile.
  bool analyseAgain_ = false;
  // How many times the averaging was switched, on or off.
  unsigned averagingSwitches_ = 0;
  // The units of the figures the engine was last asked for, which those
  // shown are in.
  int analysisUnits_ = 1;
  // The settings of the last spectrum asked for, and of each spectrum on the
  // worker by serial, oldest first.
  TAnalysisSettings settings_;
  std::deque<std::pair<unsigned, TAnalysisSettings>> asked_;
  bool busy_ = false;
  std::unique_ptr<TChannelAnalysis> analysis_;
  // The arrays of the results taken in last, for the next job to reuse;
  // given back, with the analysis's work arrays, once no block has come for
  // kSpareKeptMs.
  std::unique_ptr<TChannelResults> spare_;
  QTimer* spareRelease_;
  // Made with the first long block; ends before the analysis it runs.
  std::unique_ptr<TChannelAnalysisWorker> worker_;
};
