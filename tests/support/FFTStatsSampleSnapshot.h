/*
 * Builds one fixed set of sample data: a statistics snapshot, the ACPR record it points at, and a
 * time stamp. The record is a function-local static built on first use, so its address stays good
 * in every snapshot, copies included. The values are constants, so expected report text can be
 * written out literally; only the harmonic count is left to the caller.
 */
#pragma once

#include "kr5/analysis/FFTStatsSnapshot.h"
#include "kr5/analysis/TACPRData.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace kr::test {

// The plot's ACPR record that the sample snapshot points at.
inline const TACPRData& sampleACPR() {
  static const TACPRData record = [] {
    TACPRData a;
    a.BitsPerSample = 12;
    a.ChannelCenter = 25e6;
    a.ChannelBandwidth = 3.84e6;
    a.ChannelSpacing = 5e6;
    a.PowerCalibration = 0.0712;
    // The band edges follow from centre, bandwidth and spacing: 25 MHz - 3.84 MHz / 2 = 23.08 MHz
    // here. The lower and upper channels lie one 5 MHz spacing away, the alternate ones two, so
    // AltLowerLow is 13.08 MHz. Change them together.
    a.ChannelLow = 23080000;
    a.ChannelHigh = 26920000;
    a.LowerLow = 18080000;
    a.LowerHigh = 21920000;
    a.UpperLow = 28080000;
    a.UpperHigh = 31920000;
    a.AltLowerLow = 13080000;
    a.AltLowerHigh = 16920000;
    a.AltUpperLow = 33080000;
    a.AltUpperHigh = 36920000;
    a.ChannelPower = -3.123456789123;
    a.LowerPower = -60.5;
    a.UpperPower = -61.25;
    a.AltLowerPower = -313.0702;
    a.AltUpperPower = -75.0;
    a.PeakBin = -1.0234;
    a.VppAmplitude = -0.00212;
    return a;
  }();
  return record;
}

// A fixed, fully filled statistics snapshot for the report and log tests:
// every value differs, so a field printed in the wrong place shows.
inline FFTStatsSnapshot sampleSnapshot(int harmonicCount) {
  FFTStatsSnapshot s;
  s.HasPlotData = true;
  // Sets the count alone; the loop below fills all harmonic entries whatever is passed.
  s.HarmonicCount = harmonicCount;
  s.MinCode = 3.0;
  s.MaxCode = 4091.0;
  s.DCLevel = -98.4;
  s.WindowText = QStringLiteral("Blackman-Harris");
  s.DCBins = 7;
  s.FundamentalBins = 8;
  s.HarmonicBins = 9;
  s.SamplingRate = 1e9;
  s.dBUnits = 1;

  TFFTStatistics& st = s.Statistics;
  st.FundamentalAmplitude = -1.0234567;
  st.FundamentalFrequency = 100502929.6875;
  st.FundamentalBin = 411.7;
  st.Tone2Amplitude = -7.25;
  st.Tone2Frequency = 110000000.0;
  st.Tone2Bin = 450.5;
  st.SNR = 70.123456789;
  st.THD = -80.5;
  st.SINAD = 69.75;
  // Agrees with SINAD: (69.75 - 1.76) / 6.02 = 11.294.
  st.ENOB = 11.294;
  st.PeakSFDR = 85.0000004;
  st.IntegratedSFDR = 84.5;
  st.NoiseFloor = -70.123456789;
  st.AverageNoise = 0.00001;
  for (int k = 0; k < TFFTStatistics::kHarmonicEntries; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // For k = 1 this gives -91.0, 2e8 and bin 822, while the integrated entry has -91.5, 2e8 +
    // 0.25 and bin 823.
    st.PeakHarmonics[i] = {-90.0 - k, 1e8 * (k + 1), 411 * (k + 1)};
    st.IntegratedHarmonics[i] = {-90.5 - k, 1e8 * (k + 1) + 0.25, 411 * (k + 1) + 1};
    st.PeakHarmonics2[i] = {-95.0 - k, 1.1e8 * (k + 1), 450 * (k + 1)};
    st.IntegratedHarmonics2[i] = {-95.5 - k, 1.1e8 * (k + 1) + 0.5, 450 * (k + 1) + 1};
  }
  for (int e = 0; e < 2; ++e) {
    st.PeakIMD[0][e] = {-60.0 - e, 0.0, 0.0};
    st.IntegratedIMD[0][e] = {-61.0 - e, 0.0, 0.0};
  }
  for (int e = 0; e < 4; ++e) {
    st.PeakIMD[1][e] = {-70.0 - e, 0.0, 0.0};
    st.IntegratedIMD[1][e] = {-71.0 - e, 0.0, 0.0};
  }

  s.ACPR = &sampleACPR();
  return s;
}

// 17 December 2026, 14:05:09 UTC.
inline QDateTime sampleTime() { return QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9), QTimeZone::utc()); }

} // namespace kr::test
