#pragma once

#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/analysis/TINLDNLStatistics.h"
#include "kr5/channels/TChannelProcessingChain.h"
#include "kr5/channels/TGeneralStats.h"
#include "kr5/channels/THistogramResults.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TXYData.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct ChannelFileContent;
class TBinMaskSource;
class TChannelDataLink;
class TFFT;
class TMyCodeSiteObject;
struct TPlotContext;
namespace kr {
class RealBuffer;
}

// The data and analysis of one plot channel, without any widget: the block
// it received and the curve it shows, the processing chain that turns one
// into the other for the plot type, the FFT engine and the results of each
// stage, the channel's name and data-file identity, and the saving of its
// data file.
//
// It reads the plot type, data type, FFT settings and environment from the
// plot's context and never draws: when a block has gone through the chain it
// emits changed, and whoever shows the channel draws from its fields. The
// analysis records hold mark indexes, never plot objects. Everything runs on
// the user-interface thread.
class TChannelModel : public QObject {
  Q_OBJECT

public:
  // acpr: the plot's ACPR record the FFT engine fills, or none (the model
  // keeps its own).
  TChannelModel(int channelIndex, TPlotContext& context, TACPRData* acpr, TMyCodeSiteObject* logger);
  ~TChannelModel() override;
  TChannelModel(const TChannelModel&) = delete;
  TChannelModel& operator=(const TChannelModel&) = delete;

  // Links the chain of the context's plot type (none for an unknown type).
  void SetDataProcessingFilter();
  void ConfigureFFT();

  // Runs the stored block through the chain. Nothing while a block is being
  // imported or received; no data, or flat data a calculation of the plot
  // type cannot use (shown, and a continuous capture stopped), runs nothing
  // and reports hasDataChanged(false).
  void ProcessData();
  void CalculateFFT(const double* samples, int count);
  // Analyses the stored block again with the current settings; true when it
  // did (only after an FFT stage produced results). A failure is shown.
  bool RecalculateFFT();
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
  TChannelProcessingChain Chain;
  TXYData RawData;
  TXYData PlotData;
  TGeneralStats GeneralStats;
  THistogramResults HistogramResults;
  TINLDNLStatistics INLDNLResults;
  std::unique_ptr<TFFT> FFT;
  TFFTStatistics FFTStatistics;
  std::vector<double> FFTXBins;
  std::vector<double> FFTXFrequency;
  double BinWidth = 0.0;
  int dBUnits = 1;
  bool FFTAveraging = false;
  // The last FFT stage produced results (the statistics describe the stored
  // samples); RecalculateFFT works only then.
  bool FFTResultsPresent = false;
  bool InsufficientCodes = false;
  bool Importing = false;
  bool ProcessingRaw = false;
  // The stages that handled the last block, in order, from Raw on: what the
  // chain of the plot type actually ran.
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
  // Whether the channel has data to show, reported as processing begins.
  void hasDataChanged(bool hasData);
  // The sample width was set from the data or the data link.
  void sampleWidthChanged();

private:
  void wireStages();
  void rawStage(const kr::RealBuffer& in, kr::RealBuffer& out);
  void generalStatsStage(const kr::RealBuffer& in);
  void fftStage(const kr::RealBuffer& in, kr::RealBuffer& out);
  void histogramStage(const kr::RealBuffer& in, kr::RealBuffer& out);
  void inlStage(const kr::RealBuffer& in, kr::RealBuffer& out);
  void dnlStage(const kr::RealBuffer& in, kr::RealBuffer& out);
  void linearityStage(const kr::RealBuffer& in, kr::RealBuffer& out, int plotType);
  void notice(const QString& text);
  void cookedStage(const kr::RealBuffer& in);
  void placeSpectrum(int points);
  void nameFiles();
  QString freeChannelFileName() const;

  TPlotContext& context_;
  TMyCodeSiteObject* logger_;
  const TBinMaskSource* masks_ = nullptr;
  int samplesAnalysed_ = 0;
  // The notices of the block being processed and of the one before.
  std::vector<QString> blockNotices_;
  std::vector<QString> previousNotices_;
  // The ACPR record of a plot without readouts.
  TACPRData ownACPR_;
};
