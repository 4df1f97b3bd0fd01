#include "kr5/analysis/WindowedSpectrum.h"

#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "platform/dsp/BlockParts.h"
#include "platform/dsp/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The lower half of the time-domain window (the upper half mirrors it): the
// inverse transform of a kernel that is real, even and nonzero only at bins
// -reach … reach, which is a sum of reach cosines. Summed directly, with
// cos(k·theta) from the Chebyshev recurrence, so that a window for a block
// of millions of samples needs no kernel, window or transform of its length.
void sumWindowCosines(const std::vector<kr::Complex>& kernel, int reach, int n, std::vector<double>& window) {
  window.resize(static_cast<std::size_t>(n / 2 + 1));
  const double step = 2.0 * std::numbers::pi / n;
  for (int m = 0; m <= n / 2; ++m) {
    const double c1 = std::cos(step * m);
    double previous = 1.0; // cos((k - 1)·theta)
    double current = c1;   // cos(k·theta)
    double sum = kernel[0].real();
    for (int k = 1; k <= reach; ++k) {
      if (k > 1) {
        const double next = 2.0 * c1 * current - previous;
        previous = current;
        current = next;
      }
      sum += 2.0 * kernel[static_cast<std::size_t>(k)].real() * current;
    }
    window[static_cast<std::size_t>(m)] = sum / n;
  }
}

// The kernel, its noise bandwidth and the time-domain window depend only on
// the window type and n, so they are rebuilt only when the type changes. The
// kernel's taps do not depend on n: they are taken from the shortest block
// that holds them, in the order a block of n samples holds them (bins 0 …
// reach, then -reach … -1).
void buildWindow(TFFT::TWindowedDFTResults& r, int windowType, int n) {
  double threshold = 0.0;
  int binCount = 10; // stays for an unknown type, whose window is all zero
  const int reach = kr_window_kernel_reach(windowType);
  if (n < 2 * reach + 1)
    throw FFTException("kr_window_kernel: block too short for the window's kernel");
  std::vector<kr::Complex> kernel(static_cast<std::size_t>(2 * reach + 1));
  kr_window_kernel(windowType, &threshold, &binCount, kernel.data(), 2 * reach + 1);
  sumWindowCosines(kernel, reach, n, r.TimeWindow);
  r.KernelTaps.clear();
  for (const kr::Complex& tap : kernel)
    if (std::abs(tap) > threshold)
      r.KernelTaps.push_back(tap);
  r.WindowKernel.assign(kernel.begin(), kernel.begin() + reach + 1);
  // Every bin left out of the taps is zero and adds nothing to the norm.
  std::vector<double> taps(r.KernelTaps.size());
  kr_abs(r.KernelTaps.data(), taps.data(), static_cast<int>(taps.size()));
  r.NoiseBandwidthRoot = kr_norm(taps.data(), static_cast<int>(taps.size()));
  r.WindowType = windowType;
  r.KernelThreshold = threshold;
  r.WindowBinCount = binCount;
  r.TimeWindowType = windowType;
}

} // namespace

int kr_windowedDft(const double* samples, TFFT::TWindowedDFTResults* results, int bits, int windowType, int n) {
  kr_windowBlock(samples, results, bits, windowType, n);
  kr_transformWindowed(results, bits, n);
  return 0;
}

void kr_windowBlock(const double* samples, TFFT::TWindowedDFTResults* results, int bits, int windowType, int n,
                    const kr::CappedOffset* lift) {
  TFFT::TWindowedDFTResults& r = *results;
  if (r.TimeWindowType != windowType)
    buildWindow(r, windowType, n);
  // The codes' sum and extremes come with the window; the sum only meets a
  // threshold, never a figure.
  const kr::WindowTarget target = kr_windowTarget(results, bits);
  const kr::CappedOffset moved = lift ? kr::CappedOffset{lift->offset, lift->ceiling, nullptr} : kr::CappedOffset{};
  const kr::SumAndExtremes codes =
      lift ? kr::vecWindowCodes(samples, &moved, target, n, kr::blockParts(n)).codes
           : kr::vecOffsetWindow(samples, target.offset, target.w, target.dst, n, kr::blockParts(n));
  r.Codes = {codes.sum, codes.smallest, codes.largest};
}

kr::WindowTarget kr_windowTarget(TFFT::TWindowedDFTResults* results, int bits) {
  return {-std::ldexp(1.0, bits - 1), results->TimeWindow.data(), results->WindowedBlock()};
}

void kr_transformWindowed(TFFT::TWindowedDFTResults* results, int bits, int n, int largestFrom) {
  TFFT::TWindowedDFTResults& r = *results;
  // The spectrum of a real block is conjugate-symmetric: transform the lower
  // half only, then take the magnitudes. Their levels are taken only for the
  // bins drawn or read.
  kr_dft_half(r.Windowed.empty() ? nullptr : r.Windowed.data(), r.Spectrum.data(), n);
  r.LargestMagnitude = {largestFrom, {}};
  r.MagnitudeRange = kr::vecSpectrumMagnitudes(r.Spectrum.data(), 2.0 / std::ldexp(1.0, bits - 1), r.Magnitude.data(),
                                               n, kr::blockParts(n), largestFrom >= 0 ? &r.LargestMagnitude : nullptr);
}

void kr_checkTimeData(const BlockCodeSummary& codes, int bits) {
  if (codes.sum < 1.0)
    throw FFTException("kr_analyzeTimeData: sum(data) < 1, bogus data");
  if (codes.largest > std::ldexp(1.0, bits) - 1.0 || codes.smallest < 0.0)
    throw FFTException("kr_analyzeTimeData: number of bits is too small");
}
