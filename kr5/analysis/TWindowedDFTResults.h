#pragma once

#include "kr5/analysis/AnalysisLogger.h"
#include "kr5/analysis/BlockCodeSummary.h"
#include "kr5/analysis/TFFT.h"
#include "platform/dsp/AlignedAllocator.h"
#include "platform/dsp/Complex.h"

#include <span>
#include <vector>

// The windowed spectrum of one block, normalised to the converter's full
// scale: a full-scale sine centred on one bin reads Magnitude 1.0 (0 dBFS).
// The spectrum of a real block mirrors itself about n/2, so only the
// one-sided bins 0 … n/2 are kept; bin k of the upper half is bin n−k, the
// spectrum's value there conjugated.
class TFFT::TWindowedDFTResults {
public:
  explicit TWindowedDFTResults(int n);
  ~TWindowedDFTResults();
  TWindowedDFTResults(const TWindowedDFTResults&) = delete;
  TWindowedDFTResults& operator=(const TWindowedDFTResults&) = delete;

  int DataPoints;
  kr::AlignedVector<kr::Complex> Spectrum; // transform of the windowed, offset-removed block, not scaled, bins 0 … n/2
  // The levels of the bins, in one array (Levels) that first holds the
  // windowed block (n doubles): the levels made from the spectrum replace it,
  // so a long block needs no array of its own. Transformed tells whether
  // Spectrum and the levels are of the block windowed last.
  kr::AlignedVector<double> Levels;
  std::span<double> Magnitude;   // |Spectrum|·2 / 2^(bits−1), bins 0 … n/2
  std::span<double> MagnitudedB; // 20·log10(Magnitude + 1e-6/n + 2.2204e-16), bins 0 … n/2
  bool Transformed = false;
  // The window's frequency-domain kernel, bins 0 … K of its reach; it is
  // even, so bin n−k holds bin k's value.
  std::vector<kr::Complex> WindowKernel;
  double NoiseBandwidthRoot = 0.0; // √(noise bandwidth in bins): 1.0 rectangular, √1.5 Hann
  double WindowType = 0.0;
  double KernelThreshold = 0.0;
  int WindowBinCount = 0;

  // Kept between blocks: the time-domain window of TimeWindowType (−1 until
  // built), elements 0 … n/2 of it (it is even: element i > n/2 is element
  // n−i), and the kernel's taps above KernelThreshold in bin order.
  std::vector<double> TimeWindow;
  int TimeWindowType = -1;
  std::vector<kr::Complex> KernelTaps;
  BlockCodeSummary Codes; // of the block last windowed

  // The windowed block, until the levels replace it.
  double* WindowedBlock() { return Levels.data(); }

private:
  AnalysisLogger Log{"TWindowedDFTResults", "Windowed DFT Results Module", 0xF1D1E9};
};
