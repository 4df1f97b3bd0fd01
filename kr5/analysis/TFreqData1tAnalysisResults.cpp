/*
 * Sizes the one-tone result tables and logs construction and destruction; the figures keep their
 * header defaults until they are filled.
 */
#include "kr5/analysis/TFreqData1tAnalysisResults.h"

#include <algorithm>

// A negative harmonicCount gives empty tables, while HarmonicCount still keeps the negative value.
TFFT::TFreqData1tAnalysisResults::TFreqData1tAnalysisResults(int harmonicCount, int dataPoints)
    : HarmonicCount(harmonicCount), DataPoints(dataPoints), PeakHarmonics(std::max(harmonicCount, 0)),
      IntegratedHarmonics(std::max(harmonicCount, 0)) {
  Log.Enter("TFreqData1tAnalysisResults constructor");
  Log.Exit("TFreqData1tAnalysisResults constructor");
}

TFFT::TFreqData1tAnalysisResults::~TFreqData1tAnalysisResults() {
  Log.Enter("TFreqData1tAnalysisResults destructor");
  Log.Exit("TFreqData1tAnalysisResults destructor");
}
