#pragma once

#include "kr5/analysis/AnalysisLogger.h"
#include "kr5/analysis/TFFT.h"
#include "platform/dsp/VectorOps.h"

#include <cmath>
#include <vector>

// The RMS average of the magnitude spectra of several blocks: the true
// average of the last AverageCount spectra, or a running (fast) average in
// which each new spectrum weighs 1/AverageCount.
class TFFT::TAveragedDFTResults {
public:
  TAveragedDFTResults(int type, int count, int n);
  ~TAveragedDFTResults();
  TAveragedDFTResults(const TAveragedDFTResults&) = delete;
  TAveragedDFTResults& operator=(const TAveragedDFTResults&) = delete;

  // Adds the magnitudes of the one-sided bins 0 … n/2 of a block. Raises FFTException for an
  // unknown averaging type.
  void addToAverage(const double* magnitude);
  void clearAverage();

  int DataPoints;
  int AveragesTaken = 0;
  int AverageCount;
  int NextSlot = 0;
  int AverageType;
  std::vector<std::vector<double>> History; // true average only
  std::vector<double> AverageMagnitude;     // bins 0 … n/2
  // How an average magnitude becomes the level shown,
  // 20·log10(AverageMagnitude + 2.2204e-16), rounded as the average's levels
  // have always been.
  const kr::LevelScale Levels{2.2204e-16, 20.0 / std::log(10.0), false};

private:
  AnalysisLogger Log{"TAveragedDFTResults", "Averaged DFT Results Module", 0xF1D1E9};
};
