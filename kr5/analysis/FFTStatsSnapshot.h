#pragma once

#include "kr5/analysis/TFFTStatistics.h"

#include <QString>

struct TACPRData;

// Everything an FFT statistics report or log line shows, taken from the plot
// and its active channel at one moment. The readout forms fill it; the report
// and log functions only read it, so they can be called with any state.
struct FFTStatsSnapshot {
  // False while the active channel holds no plot data: nothing is written.
  bool HasPlotData = false;
  TFFTStatistics Statistics;
  int HarmonicCount = 0; // the active channel's harmonic count, 1 ... 15
  double MinCode = 0.0;  // the active channel's general statistics
  double MaxCode = 0.0;
  double DCLevel = 0.0; // first value of the active channel's plot data
  QString WindowText;   // "Rectangular" ... "Cosine 11 Term"
  int DCBins = 0;       // bins to omit from DC, around the fundamental, around harmonics
  int FundamentalBins = 0;
  int HarmonicBins = 0;
  double SamplingRate = 0.0;
  int dBUnits = 1; // the plot's units: 1 dBFS, anything else dBc
  // The plot's ACPR record (sample width, channel settings, edges, powers,
  // peak and Vpp), not owned: read while the report or line is built, so its
  // magnitude spectrum is never copied per call. Null reads as an empty record.
  const TACPRData* ACPR = nullptr;
};

// The snapshot's ACPR record, or an empty one when it has none.
const TACPRData& ACPRFiguresOf(const FFTStatsSnapshot& snapshot);

// The harmonic entries a report or log can show for the snapshot's count:
// entries 1 ... 15 of the 17-entry arrays hold harmonics 2 ... 16.
int ReportedHarmonicCount(const FFTStatsSnapshot& snapshot);
// "dBFS" for units 1, else "dBc".
QString dBUnitsText(int dBUnits);
