#pragma once

#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/analysis/TINLDNLStatistics.h"
#include "kr5/channelmodel/TGeneralStats.h"
#include "kr5/channelmodel/THistogramResults.h"
#include "kr5/core/TXYData.h"
#include "platform/plot/TraceRange.h"

#include <QString>

#include <vector>

// What one analysis of a channel produced, handed whole to the channel's
// model on the user-interface thread. A stage that did not run leaves its
// part unset, and the model keeps what it had.
struct TChannelResults {
  unsigned Serial = 0;
  bool Statistics = false; // a statistics job: only the FFT part is set
  // The plot type the block was analysed for, and whether a spectrum's X
  // axis was made in Hz (else in bins).
  int PlotType = 0;
  bool XAxisFrequency = true;
  // The stages that handled the block, in order, from Raw on.
  std::vector<const char*> StagesRun;
  bool HasRaw = false;
  TXYData RawData;
  // Widths set from the data, in order.
  std::vector<int> SampleWidths;
  bool HasGeneralStats = false;
  TGeneralStats GeneralStats;
  bool HasHistogram = false;
  THistogramResults HistogramResults;
  bool HasINLDNL = false;
  TINLDNLStatistics INLDNLResults;
  bool HasInsufficientCodes = false;
  bool InsufficientCodes = false;
  // The engine analysed the block: its statistics and the linear magnitudes
  // the plot's ACPR takes (without averaging, PlotData's Y itself).
  bool HasFFT = false;
  TFFTStatistics FFTStatistics;
  int SamplesAnalysed = 0;
  kr::SharedValues ACPRMagnitude;
  double NoiseBandwidthRoot = 1.0;
  // The spectrum's DC level and bin width, when a spectrum was placed.
  bool HasSpectrumAxes = false;
  double DCLevel = 0.0;
  double BinWidth = 0.0;
  bool HasPlotData = false;
  TXYData PlotData;
  // Where PlotData lies, found on the worker so the plot need not.
  kr::TraceRange PlotRange;
  // Notices for the alert window, and errors that stop a continuous capture
  // and are shown in a message box.
  std::vector<QString> Notices;
  std::vector<QString> Errors;
};
