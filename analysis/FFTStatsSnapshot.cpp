/*
 * Supplies the values that statistics reports and logs share: a flat copy of the scalar ACPR
 * figures, a bounded harmonic count and the unit text. The copy is independent of the plot, so
 * later changes there do not alter a snapshot already taken. A figure added to FFTStatsACPR stays
 * at its default until it is also copied here.
 */
#include "analysis/FFTStatsSnapshot.h"

#include "analysis/TACPRData.h"

#include <algorithm>

FFTStatsACPR ACPRFiguresOf(const TACPRData& data) {
  FFTStatsACPR a;
  a.BitsPerSample = data.BitsPerSample;
  a.ChannelCenter = data.ChannelCenter;
  a.ChannelBandwidth = data.ChannelBandwidth;
  a.ChannelSpacing = data.ChannelSpacing;
  a.PowerCalibration = data.PowerCalibration;
  a.ChannelLow = data.ChannelLow;
  a.ChannelHigh = data.ChannelHigh;
  a.LowerLow = data.LowerLow;
  a.LowerHigh = data.LowerHigh;
  a.UpperLow = data.UpperLow;
  a.UpperHigh = data.UpperHigh;
  a.AltLowerLow = data.AltLowerLow;
  a.AltLowerHigh = data.AltLowerHigh;
  a.AltUpperLow = data.AltUpperLow;
  a.AltUpperHigh = data.AltUpperHigh;
  a.ChannelPower = data.ChannelPower;
  a.LowerPower = data.LowerPower;
  a.UpperPower = data.UpperPower;
  a.AltLowerPower = data.AltLowerPower;
  a.AltUpperPower = data.AltUpperPower;
  a.LowerRatio = data.LowerRatio;
  a.UpperRatio = data.UpperRatio;
  a.AltLowerRatio = data.AltLowerRatio;
  a.AltUpperRatio = data.AltUpperRatio;
  a.ChannelPowerdB = data.ChannelPowerdB;
  a.PeakBin = data.PeakBin;
  a.VppAmplitude = data.VppAmplitude;
  return a;
}

int ReportedHarmonicCount(const FFTStatsSnapshot& snapshot) {
  // A negative count gives 0, so loops over the harmonic entries simply do not run.
  return std::clamp(snapshot.HarmonicCount, 0, TFFTStatistics::kMaxHarmonicCount);
}

QString dBUnitsText(int dBUnits) { return dBUnits == 1 ? QStringLiteral("dBFS") : QStringLiteral("dBc"); }
