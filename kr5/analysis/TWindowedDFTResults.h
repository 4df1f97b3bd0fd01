#pragma once

#include "kr5/analysis/AnalysisLogger.h"
#include "kr5/analysis/BlockCodeSummary.h"
#include "kr5/analysis/TFFT.h"
#include "platform/dsp/AlignedAllocator.h"
#include "platform/dsp/Complex.h"
#include "platform/dsp/VectorOps.h"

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

  // The arrays an analysis works in (the windowed block, its transform and
  // the magnitudes) are let go while no block comes, and made
  // again, of DataPoints' length, before the next one is windowed or
  // transformed. Made again too when an array of another length was swapped
  // in for one handed out.
  void ReleaseWork();
  void MakeWork();
  // Makes the windowed block's and the transform's arrays alone: the
  // magnitudes' may still come lent from the caller.
  void MakeWindowArrays();

  // Blocks shorter than this are windowed into an array of their own and
  // transformed out of place, which FFTW does faster at these lengths; from
  // it up, the transform replaces the windowed block in Spectrum's storage,
  // half the memory at lengths where that counts.
  static constexpr int kInPlaceFrom = 1 << 18;

  // The windowed block: Windowed, or n values at the front of Spectrum's
  // storage until the transform replaces them.
  double* WindowedBlock() { return Windowed.empty() ? reinterpret_cast<double*>(Spectrum.data()) : Windowed.data(); }

  int DataPoints;
  // The windowed, offset-removed block of a short length (empty from
  // kInPlaceFrom up).
  kr::AlignedVector<double> Windowed;
  // The windowed block's transform (from kInPlaceFrom up, the windowed
  // block first, then its transform in its stead), not scaled, bins 0 … n/2.
  kr::AlignedVector<kr::Complex> Spectrum;
  // |Spectrum|·2 / 2^(bits−1), bins 0 … n/2; handed over to ACPR (and to
  // the plot) once analysed.
  std::vector<double> Magnitude;
  // The range of Magnitude, found as the magnitudes were taken.
  kr::NumberRange MagnitudeRange;
  // The first largest of Magnitude from bin LargestMagnitude.from on, found
  // as the magnitudes were taken; from is −1 when none was searched for, or
  // Magnitude holds other values since.
  kr::LargestFrom LargestMagnitude{-1, {}};
  // How a magnitude becomes the level shown, 20·log10(Magnitude + 1e-6/n +
  // 2.2204e-16), with the rounding the block's levels have always had where
  // the processor fuses multiply-adds (now the same on every processor).
  kr::LevelScale Levels;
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
  // Kept by the frequency refinement from block to block: the kernel made
  // from Taps sampled every 1/Steps bin, made again when either differs.
  struct SampledKernel {
    std::vector<kr::Complex> Taps;
    int Steps = 0;
    std::vector<kr::Complex> Values;
  };
  mutable SampledKernel FineKernel;

private:
  AnalysisLogger Log{"TWindowedDFTResults", "Windowed DFT Results Module", 0xF1D1E9};
};
