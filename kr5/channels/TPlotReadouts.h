#pragma once

#include "kr5/analysis/FFTStatsSnapshot.h"
#include "kr5/analysis/StatisticsFileQueue.h"
#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TINLDNLStatistics.h"
#include "kr5/channelmodel/TGeneralStats.h"
#include "kr5/channelmodel/THistogramResults.h"

#include <QString>

struct TPlotEnvironment;

// The readouts of one plot as its channels feed them: the figures each
// readout set shows for the active channel, the plot's ACPR record, and the
// FFT statistics log and report files written from the FFT figures shown
// last. The readout panels show these values; the logs and reports are
// written here so that a plot without a visible panel still records them,
// in order on the plot's own file thread, so a slow disk never holds up the
// user-interface thread.
class TPlotReadouts {
public:
  explicit TPlotReadouts(bool* fftStatsLogged = nullptr);
  virtual ~TPlotReadouts() = default;
  TPlotReadouts(const TPlotReadouts&) = delete;
  TPlotReadouts& operator=(const TPlotReadouts&) = delete;

  virtual void UpdateTimeDomain(const TGeneralStats& stats, int dataPoints);
  virtual void UpdateHistogram(const THistogramResults& results, int dataPoints);
  virtual void UpdateINLDNL(const TINLDNLStatistics& results, int plotType);
  // The FFT (one-tone) or two-tone figures of the active channel.
  virtual void UpdateFFT(const FFTStatsSnapshot& snapshot, bool twoTone);
  // Blanks every readout set.
  virtual void ResetDisplay();
  // Measures the ACPR record of a channel's spectrum; the result is a
  // TACPRResult.
  virtual int MeasureACPR();

  // A new block's spectrum of the plot type is shown: its figures go to the
  // plot type's statistics log and report in the quick-access and the
  // export folder (a folder not set names no file).
  void WriteFFTStatisticsFiles(int plotType);
  // Appends the line of the figures shown last to the CSV log, or rewrites
  // the text report, of the one-tone or two-tone set.
  virtual void LogFFTStats(const QString& path, bool twoTone);
  virtual void DumpFFTStats(const QString& path, bool twoTone);
  // Returns once the logs and reports asked for so far are written.
  void WaitForStatisticsFiles();

  // What the readouts show.
  bool TimeDomainShown = false;
  TGeneralStats TimeDomain;
  int TimeDomainPoints = 0;
  bool HistogramShown = false;
  THistogramResults Histogram;
  int HistogramPoints = 0;
  bool INLDNLShown = false;
  TINLDNLStatistics INLDNL;
  int INLDNLPlotType = 0;
  bool FFTShown = false;
  FFTStatsSnapshot FFT;
  bool TwoToneShown = false;
  FFTStatsSnapshot TwoTone;

  // The window's folders, whose quick-access and export folders the
  // statistics files of each block go to; none writes no file.
  const TPlotEnvironment* Folders = nullptr;

  // The histogram readouts' "Display missing codes" switch.
  bool DisplayMissingCodes = false;

  // The plot's ACPR record, shared by the FFT engines of its channels.
  TACPRData ACPR;

private:
  bool ownLogged_ = false;
  bool* fftStatsLogged_;
  StatisticsFileQueue files_;
};
