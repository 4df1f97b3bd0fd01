#pragma once

#include "kr5/analysis/AnalysisEntries.h"
#include "kr5/analysis/AnalysisLogger.h"
#include "kr5/analysis/TFFT.h"

#include <cstdint>
#include <vector>

// The two-tone analysis of one block. Tone 1 is the lower frequency. Levels
// in dB relative to full scale.
class TFFT::TFreqData2tAnalysisResults {
public:
  TFreqData2tAnalysisResults(int harmonicCount, int imdOrderCount, int dataPoints);
  ~TFreqData2tAnalysisResults();
  TFreqData2tAnalysisResults(const TFreqData2tAnalysisResults&) = delete;
  TFreqData2tAnalysisResults& operator=(const TFreqData2tAnalysisResults&) = delete;

  int HarmonicCount;
  int IMDOrderCount; // the IMD tables hold orders 2 … IMDOrderCount
  int DataPoints;
  TPeakEntry Tone1Peak;
  TIntegratedEntry Tone1;
  TPeakEntry Tone2Peak;
  TIntegratedEntry Tone2;
  std::vector<TPeakEntry> Tone1PeakHarmonics;
  std::vector<TIntegratedEntry> Tone1IntegratedHarmonics;
  std::vector<TPeakEntry> Tone2PeakHarmonics;
  std::vector<TIntegratedEntry> Tone2IntegratedHarmonics;
  // Row o−2 (order o) holds 2·(o−1) products: first the sums |(o−j)f1 + j·f2|,
  // then the differences |(o−j)f1 − j·f2|, j = 1 … o−1.
  std::vector<std::vector<TPeakEntry>> PeakIMD;
  std::vector<std::vector<TIntegratedEntry>> IntegratedIMD;
  TPeakEntry PeakSpur;
  TIntegratedEntry IntegratedSpur;
  double SNR = 0.0;
  double THDPlusIMD = 0.0;
  double THD = 0.0;
  double IMD = 0.0;
  // False when every band the figure sums folded onto DC or a tone.
  bool THDPlusIMDMeasurable = true;
  bool THDMeasurable = true;
  bool IMDMeasurable = true;
  double SINAD = 0.0;
  double ENOB = 0.0;
  double NoiseFloor = 0.0;
  double AverageNoise = 0.0;

  // Kept between blocks: one mark byte per one-sided bin.
  std::vector<std::uint8_t> BinMarks;

private:
  AnalysisLogger Log{"TFreqData2tAnalysisResults", "Freq Data 2 Tone Analysis Module", 0xF1D1E9};
};
