#pragma once

#include "analysis/TFFTStatistics.h"

#include <QString>

struct TACPRData;

// The ACPR figures that the statistics reports and logs print: the scalar
// part of the plot's TACPRData.
struct FFTStatsACPR {
  int BitsPerSample = 0;
  double ChannelCenter = 0.0;
  double ChannelBandwidth = 0.0;
  double ChannelSpacing = 0.0;
  double PowerCalibration = 0.0;
  double ChannelLow = 0.0;
  double ChannelHigh = 0.0;
  double LowerLow = 0.0;
  double LowerHigh = 0.0;
  double UpperLow = 0.0;
  double UpperHigh = 0.0;
  double AltLowerLow = 0.0;
  double AltLowerHigh = 0.0;
  double AltUpperLow = 0.0;
  double AltUpperHigh = 0.0;
  double ChannelPower = 0.0;
  double LowerPower = 0.0;
  double UpperPower = 0.0;
  double AltLowerPower = 0.0;
  double AltUpperPower = 0.0;
  double LowerRatio = 0.0;
  double UpperRatio = 0.0;
  double AltLowerRatio = 0.0;
  double AltUpperRatio = 0.0;
  double ChannelPowerdB = 0.0;
  double PeakBin = 0.0;
  double VppAmplitude = 0.0;
};

FFTStatsACPR ACPRFiguresOf(const TACPRData& data);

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
  FFTStatsACPR ACPR;
};

// The harmonic entries a report or log can show for the snapshot's count:
// entries 1 ... 15 of the 17-entry arrays hold harmonics 2 ... 16.
int ReportedHarmonicCount(const FFTStatsSnapshot& snapshot);
// "dBFS" for units 1, else "dBc".
QString dBUnitsText(int dBUnits);
