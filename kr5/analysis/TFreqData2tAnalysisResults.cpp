/*
 * Shapes the two-tone result tables: flat harmonic lists for each tone, and IMD tables whose rows
 * lengthen with the order.
 */
#include "kr5/analysis/TFreqData2tAnalysisResults.h"

#include <algorithm>

TFFT::TFreqData2tAnalysisResults::TFreqData2tAnalysisResults(int harmonicCount, int imdOrderCount, int dataPoints)
    : HarmonicCount(harmonicCount), IMDOrderCount(imdOrderCount), DataPoints(dataPoints),
      Tone1PeakHarmonics(std::max(harmonicCount, 0)), Tone1IntegratedHarmonics(std::max(harmonicCount, 0)),
      Tone2PeakHarmonics(std::max(harmonicCount, 0)), Tone2IntegratedHarmonics(std::max(harmonicCount, 0)) {
  Log.Enter("TFreqData2tAnalysisResults constructor");
  // An imdOrderCount of 3 makes rows of 2 and 4 entries, for orders 2 and 3; below 2 both tables
  // stay empty.
  for (int order = 2; order <= imdOrderCount; ++order) {
    PeakIMD.emplace_back(2 * (order - 1));
    IntegratedIMD.emplace_back(2 * (order - 1));
  }
  Log.Exit("TFreqData2tAnalysisResults constructor");
}

TFFT::TFreqData2tAnalysisResults::~TFreqData2tAnalysisResults() {
  Log.Enter("TFreqData2tAnalysisResults destructor");
  Log.Exit("TFreqData2tAnalysisResults destructor");
}
