#include "kr5/analysis/WindowedSpectrum.h"

#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "platform/dsp/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kDbFloor = 2.2204e-16;
const double kDb20PerNeper = 20.0 / std::log(10.0);

// The kernel, its noise bandwidth and the time-domain window depend only on
// the window type and n, so they are rebuilt only when the type changes.
void buildWindow(TFFT::TWindowedDFTResults& r, int windowType, int n) {
  double threshold = 0.0;
  int binCount = 10; // stays for an unknown type, whose window is all zero
  std::fill(r.WindowKernel.begin(), r.WindowKernel.end(), kr::Complex());
  kr_window_kernel(windowType, &threshold, &binCount, r.WindowKernel.data(), n);
  std::vector<double> taps(n);
  kr_abs(r.WindowKernel.data(), taps.data(), n);
  r.NoiseBandwidthRoot = kr_norm(taps.data(), n);
  kr_idft(r.WindowKernel.data(), r.TimeWindow.data(), n);
  r.KernelTaps.clear();
  for (const kr::Complex& tap : r.WindowKernel)
    if (std::abs(tap) > threshold)
      r.KernelTaps.push_back(tap);
  r.WindowType = windowType;
  r.KernelThreshold = threshold;
  r.WindowBinCount = binCount;
  r.TimeWindowType = windowType;
}

} // namespace

int kr_windowedDft(const double* samples, TFFT::TWindowedDFTResults* results, int bits, int windowType, int n) {
  TFFT::TWindowedDFTResults& r = *results;
  if (r.TimeWindowType != windowType)
    buildWindow(r, windowType, n);

  const double midScale = std::ldexp(1.0, bits - 1);
  double* d = r.WindowedBlock.data();
  kr::vecOffsetMul(samples, -midScale, r.TimeWindow.data(), d, n);

  // The spectrum of a real block is conjugate-symmetric: transform the lower
  // half, then take magnitudes, decibels (20·log10(x) = ln(x)·20/ln 10) and
  // the mirrored upper half of every array in one pass.
  kr_dft_half(d, r.Spectrum.data(), n);
  kr::vecSpectrumLevels(r.Spectrum.data(), 2.0 / midScale, 1e-6 / n + kDbFloor, kDb20PerNeper, r.Magnitude.data(),
                        r.MagnitudedB.data(), n);
  return 0;
}

int kr_analyzeTimeData(const double* samples, int bits, int n) {
  // Sum and extremes in one pass over the block.
  double sum = 0.0;
  double largest = n > 0 ? samples[0] : 0.0;
  double smallest = largest;
  for (int m = 0; m < n; ++m) {
    const double v = samples[m];
    sum += v;
    largest = v > largest ? v : largest;
    smallest = v < smallest ? v : smallest;
  }
  if (sum < 1.0)
    throw FFTException("kr_analyzeTimeData: sum(data) < 1, bogus data");
  if (largest > std::ldexp(1.0, bits) - 1.0 || smallest < 0.0)
    throw FFTException("kr_analyzeTimeData: number of bits is too small");
  return 0;
}
