/*
 * Shifts a record's levels between dBc and dBFS by the tone's own level, which stays unchanged so
 * that the move can be undone. The record must be in the other units beforehand, as a repeated
 * call shifts it again.
 */
#include "kr5/analysis/StatisticsUnits.h"

#include "kr5/analysis/TFFT.h"
#include "kr5/analysis/TFFTStatistics.h"

void MoveStatisticsToUnits(TFFTStatistics& s, int units) {
  const double sign = units == dbuDBFS ? 1.0 : -1.0;
  const double f = sign * s.FundamentalAmplitude;
  const double f2 = sign * s.Tone2Amplitude;
  for (int e = 1; e < TFFTStatistics::kHarmonicEntries; ++e) {
    s.PeakHarmonics[e].Amplitude += f;
    s.IntegratedHarmonics[e].Amplitude += f;
    s.PeakHarmonics2[e].Amplitude += f2;
    s.IntegratedHarmonics2[e].Amplitude += f2;
  }
  // Ratios move against the levels: with the fundamental at -1 dBFS, a harmonic goes from -80 to
  // -81 and SNR from 70 to 71.
  s.SNR -= f;
  s.THD += f;
  s.SINAD -= f;
  s.PeakSFDR -= f;
  s.IntegratedSFDR -= f;
  for (int row = 0; row < TFFTIMDTable::kRows; ++row) {
    for (int e = 0; e < TFFTIMDTable::rowLength(row); ++e) {
      s.PeakIMD[row][e].Amplitude += f;
      s.IntegratedIMD[row][e].Amplitude += f;
    }
  }
  // Must follow the SINAD shift.
  s.ENOB = (s.SINAD - 1.76) * (1.0 / 6.02);
}
