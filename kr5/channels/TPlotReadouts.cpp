/*
 * Keeps the figures a plot shows and queues the FFT statistics files written from them. Each
 * update call stores its figures and marks that readout set as shown, and ResetDisplay blanks the
 * sets again. WriteFFTStatisticsFiles picks file names and the one-tone or two-tone set by plot
 * type, then hands the stored snapshot to the log and report writers with the plot's file queue.
 * UpdateFFT therefore has to run before it, with the matching twoTone value, or the files get
 * older figures.
 */
#include "kr5/channels/TPlotReadouts.h"

#include "kr5/analysis/ACPRChannelPower.h"
#include "kr5/analysis/FFTStatisticsLog.h"
#include "kr5/analysis/FFTStatisticsReport.h"
#include "kr5/analysis/TwoToneFFTStatisticsLog.h"
#include "kr5/analysis/TwoToneFFTStatisticsReport.h"
#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/TPlotEnvironment.h"

#include <array>

// Without a caller's flag the pointer goes to the object's own member, so LogFFTStats can
// dereference it without a null check.
TPlotReadouts::TPlotReadouts(bool* fftStatsLogged) : fftStatsLogged_(fftStatsLogged ? fftStatsLogged : &ownLogged_) {}

void TPlotReadouts::UpdateTimeDomain(const TGeneralStats& stats, int dataPoints) {
  TimeDomainShown = true;
  TimeDomain = stats;
  TimeDomainPoints = dataPoints;
}

void TPlotReadouts::UpdateHistogram(const THistogramResults& results, int dataPoints) {
  HistogramShown = true;
  Histogram = results;
  HistogramPoints = dataPoints;
}

void TPlotReadouts::UpdateINLDNL(const TINLDNLStatistics& results, int plotType) {
  INLDNLShown = true;
  INLDNL = results;
  INLDNLPlotType = plotType;
}

// The stored snapshot is pointed at this plot's ACPR record whatever the incoming one referred to,
// so a later MeasureACPR shows through it.
void TPlotReadouts::UpdateFFT(const FFTStatsSnapshot& snapshot, bool twoTone) {
  if (twoTone) {
    TwoToneShown = true;
    TwoTone = snapshot;
    TwoTone.ACPR = &ACPR;
  } else {
    FFTShown = true;
    FFT = snapshot;
    FFT.ACPR = &ACPR;
  }
}

// The ACPR record, the folders and the missing-codes switch are left as they are; only shown
// figures go.
void TPlotReadouts::ResetDisplay() {
  TimeDomainShown = HistogramShown = INLDNLShown = FFTShown = TwoToneShown = false;
  TimeDomain = {};
  TimeDomainPoints = HistogramPoints = INLDNLPlotType = 0;
  Histogram = {};
  INLDNL = {};
  FFT = {};
  TwoTone = {};
}

int TPlotReadouts::MeasureACPR() { return CalculateACPR(ACPR); }

// A plot type lacking either file name writes neither file, as does a plot without Folders.
void TPlotReadouts::WriteFFTStatisticsFiles(int plotType) {
  const PlotTypeRow& row = PlotTypeOf(plotType);
  if (Folders == nullptr || row.StatsLogFile == nullptr || row.StatsReportFile == nullptr)
    return;
  const QString log = QString::fromLatin1(row.StatsLogFile);
  const QString report = QString::fromLatin1(row.StatsReportFile);
  // A folder that is not set names no file: nothing goes to whatever the
  // current directory happens to be.
  const std::array folders{&Folders->QuickAccessPath, &Folders->ExportPath};
  for (const QString* folder : folders)
    if (!folder->isEmpty())
      LogFFTStats(*folder + log, row.TwoTone);
  for (const QString* folder : folders)
    if (!folder->isEmpty())
      DumpFFTStats(*folder + report, row.TwoTone);
}

void TPlotReadouts::LogFFTStats(const QString& path, bool twoTone) {
  if (twoTone)
    LogTwoToneFFTStatistics(path, TwoTone, *fftStatsLogged_, FFTStatsLogFiles, &files_);
  else
    LogFFTStatistics(path, FFT, *fftStatsLogged_, FFTStatsLogFiles, &files_);
}

void TPlotReadouts::DumpFFTStats(const QString& path, bool twoTone) {
  if (twoTone)
    WriteTwoToneFFTStatisticsReport(path, TwoTone, &files_);
  else
    WriteFFTStatisticsReport(path, FFT, &files_);
}

void TPlotReadouts::WaitForStatisticsFiles() { files_.WaitUntilWritten(); }
