#pragma once

#include "kr5/analysis/AnalysisEntries.h"
#include "kr5/analysis/AnalysisLogger.h"
#include "kr5/analysis/TFFT.h"

#include <cstdint>
#include <vector>

// The one-tone analysis of one block. Levels in dB relative to full scale.
class TFFT::TFreqData1tAnalysisResults {
public:
  TFreqData1tAnalysisResults(int harmonicCount, int dataPoints);
  ~TFreqData1tAnalysisResults();
  TFreqData1tAnalysisResults(const TFreqData1tAnalysisResults&) = delete;
  TFreqData1tAnalysisResults& operator=(const TFreqData1tAnalysisResults&) = delete;

  int HarmonicCount;
  int DataPoints;
  TPeakEntry FundamentalPeak;
  TIntegratedEntry Fundamental;                      // refined frequency in bins, integrated amplitude
  std::vector<TPeakEntry> PeakHarmonics;             // entry h−2: harmonic h
  std::vector<TIntegratedEntry> IntegratedHarmonics; // entry h−2: harmonic h, folded
  TPeakEntry PeakSpur;                               // level: peak SFDR, positive
  TIntegratedEntry IntegratedSpur;                   // level: integrated SFDR, positive
  double SNR = 0.0;
  double THD = 0.0;
  // False when every harmonic folded onto DC or the fundamental: THD then
  // sums no band at all.
  bool THDMeasurable = true;
  double SINAD = 0.0;
  double ENOB = 0.0;
  double NoiseFloor = 0.0;
  double AverageNoise = 0.0;

  // Kept between blocks: one mark byte per one-sided bin.
  std::vector<std::uint8_t> BinMarks;

private:
  AnalysisLogger Log{"TFreqData1tAnalysisResults", "Freq Data 1 Tone Analysis Module", 0xF1D1E9};
};
