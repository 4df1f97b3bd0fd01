/*
 * Turns a block's one-sided spectrum into levels, bands and noise figures, in steps that share one
 * array of bin marks. DC and the tones have to be marked before markMeasured tests a harmonic or
 * product against them, and spurBandNorm then leaves out the bins those marks call signal. Tone
 * frequencies come from the complex spectrum instead, by correlation with the window's kernel.
 */
#include "kr5/analysis/ToneAnalysisSteps.h"

#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/FFTIndexException.h"
#include "kr5/analysis/TWindowedDFTResults.h"

#include <algorithm>
#include <cmath>

namespace tone_analysis {

void markBand(std::vector<std::uint8_t>& marks, int first, int last, std::uint8_t mark) {
  const int top = static_cast<int>(marks.size()) - 1;
  // Marks are ORed in, so overlapping bands keep both: a bin in a harmonic's and a product's band
  // reads 4 + 8 = 12. Empty marks give top = −1 and nothing is written.
  for (int k = std::max(first, 0); k <= std::min(last, top); ++k)
    marks[k] |= mark;
}

TExtremum largestAboveDC(const TFFT::TWindowedDFTResults& windowed, const double* inclusion,
                         const std::vector<std::uint8_t>& marks, int dcLast, int parts) {
  const kr::LargestFrom& found = windowed.LargestMagnitude;
  // The earlier search must have begun exactly at dcLast + 1: begun lower it could have picked a
  // DC bin, begun higher it could have missed a tone.
  if (inclusion || marks.empty() || found.from != dcLast + 1 || windowed.MagnitudeRange.anyNaN)
    return largestUnmarked(windowed.Magnitude, inclusion, marks, parts);
  // The marked bins count as 0, bin 0 first: unless a bin above them is
  // larger, bin 0 leads.
  if (found.found.index < 0 || !(found.found.value > 0.0))
    return {0, 0.0};
  return {found.found.index, found.found.value};
}

// A lone bin of magnitude 1.0 counted with its mirror gives squares = 2; dividing by √2 undoes
// that, so a bandwidth root of 1.0 reads about 0 dB.
double oneSidedLevel(double squares, double noiseBandwidthRoot) {
  return kr_db20(std::sqrt(squares) / std::sqrt(2.0) / noiseBandwidthRoot);
}

double bandLevel(const std::vector<double>& magnitude, int n, int first, int last, double noiseBandwidthRoot) {
  double squares = 0.0;
  // Only the upper end is clipped, so first has to be 0 or above. For n = 8, bins 3 … 5 sum bin 3
  // twice and the Nyquist bin 4 once.
  for (int k = first; k <= std::min(last, n / 2); ++k)
    squares += mirrorWeight(k, n) * magnitude[k] * magnitude[k];
  return oneSidedLevel(squares, noiseBandwidthRoot);
}

double spurBandNorm(const std::vector<double>& magnitude, int n, const std::vector<std::uint8_t>& marks, int first,
                    int last) {
  double sum = 0.0;
  for (int k = first; k <= last; ++k) {
    const bool signal = static_cast<std::size_t>(k) < marks.size() && (marks[k] & kSignal) != 0;
    const double a = magnitude[foldBin(k, n)];
    if (!signal)
      sum += a * a;
  }
  return std::sqrt(sum);
}

Measured measureAt(const std::vector<double>& magnitude, int n, double f, int halfWidth, double noiseBandwidthRoot) {
  Measured m;
  // Rounds to the nearest bin for f of 0 or above: 12.6 with halfWidth 2 gives bin 13 and the band
  // 11 … 15.
  const int bin = static_cast<int>(f + 0.5);
  m.first = kr_clamp(bin - halfWidth, 0, n - 1);
  m.last = kr_clamp(bin + halfWidth, 0, n - 1);
  m.peak = {bin, kr_db20(magnitude[foldBin(bin, n)])};
  double squares = 0.0;
  for (int k = m.first; k <= m.last; ++k) {
    const double a = magnitude[foldBin(k, n)];
    squares += a * a;
  }
  // Each bin of the band was summed once, without mirror weights, so there is no √2 to divide out
  // as in oneSidedLevel.
  m.integrated = {f, kr_db20(std::sqrt(squares) / noiseBandwidthRoot)};
  return m;
}

bool markMeasured(std::vector<std::uint8_t>& marks, int n, Measured& m, std::uint8_t mark) {
  bool measurable = true;
  for (int k = m.first; k <= m.last && measurable; ++k) {
    const std::size_t bin = static_cast<std::size_t>(foldBin(k, n));
    // Only DC and tone bits count as overlap: a band that meets an earlier harmonic, or one marked
    // kFolded, stays measurable.
    measurable = bin >= marks.size() || (marks[bin] & (kDC | kTone)) == 0;
  }
  m.peak.Measurable = m.integrated.Measurable = measurable;
  markBand(marks, m.first, m.last, measurable ? mark : std::uint8_t{kFolded});
  return measurable;
}

namespace {

// The kernel's taps taken to the time domain, padded to steps times their
// length and transformed back: the kernel sampled every 1/steps bin,
// centred. It depends on the window's taps and steps alone, so it is made
// once for them and kept with the window.
const std::vector<kr::Complex>& sampledKernel(const TFFT::TWindowedDFTResults& windowed, int steps) {
  // This writes through a const window, so two threads must not refine with the same window at
  // once.
  TFFT::TWindowedDFTResults::SampledKernel& kept = windowed.FineKernel;
  const std::vector<kr::Complex>& kernel = windowed.KernelTaps;
  if (kept.Steps == steps && kept.Taps == kernel)
    return kept.Values;
  const int m = static_cast<int>(kernel.size());
  // The zeros after the m time values make the forward transform interpolate: 7 taps at 16 steps
  // give 112 samples, 1/16 bin apart.
  std::vector<double> padded(static_cast<size_t>(m) * steps, 0.0);
  kr_idft(kernel.data(), padded.data(), m);
  kept.Values.assign(padded.size(), kr::Complex());
  kr_dft(padded.data(), kept.Values.data(), static_cast<int>(padded.size()));
  kr_fftshift(kept.Values.data(), kept.Values.data(), static_cast<int>(kept.Values.size()));
  kept.Taps = kernel;
  kept.Steps = steps;
  return kept.Values;
}

} // namespace

double refineFrequency(const TFFT::TWindowedDFTResults& windowed, int b, int steps, const char* failureText) {
  const int n = windowed.DataPoints;
  const std::vector<kr::Complex>& kernel = windowed.KernelTaps;
  const int m = static_cast<int>(kernel.size());
  // Seven taps around b = 100 reach bins 97 … 103.
  const int lo = b - (m - 1) / 2;
  const int hi = b + (m - 1) / 2;
  if (lo < 0 || hi > n - 1)
    throw FFTIndexException(failureText);
  const std::vector<kr::Complex>& fine = sampledKernel(windowed, steps);

  // Past n/2 the taps read the mirrored bins.
  const kr::Complex* taps = windowed.Spectrum.data() + lo;
  std::vector<kr::Complex> folded;
  // The copy is made only when the reach passes n/2: with n = 1024, bin 514 is bin 510 conjugated.
  if (lo + m - 1 > n / 2) {
    folded.resize(m);
    for (int j = 0; j < m; ++j) {
      const int k = lo + j;
      folded[j] = k <= n / 2 ? windowed.Spectrum[k] : std::conj(windowed.Spectrum[n - k]);
    }
    taps = folded.data();
  }
  std::vector<kr::Complex> correlation(steps);
  kr_project(fine.data(), taps, correlation.data(), m, steps);
  std::vector<double> strength(steps);
  kr_abs(correlation.data(), strength.data(), steps);
  const int best = kr_max_index(strength.data(), steps).Index;
  // Index steps/2 means no shift. At 16 steps, best = 0 gives b + 0.5 and best = 15 gives b −
  // 0.4375.
  return b + (steps * 0.5 - best) / steps;
}

NoiseFigures noiseFigures(double noiseSquares, double noiseBins, double ndSquares, double ndBins, double included,
                          double noiseBandwidthRoot, const char* emptyText) {
  if (noiseBins < 1.0 || noiseBins > included)
    throw FFTException(emptyText);
  NoiseFigures f;
  const double noise = std::sqrt(noiseSquares) / std::sqrt(2.0) / noiseBandwidthRoot;
  // Scales the noise up to all included bins, as if the banded ones held the same average: 800
  // noise bins of 1000 raise the power by 1.25, about 0.97 dB.
  f.snr = -kr_db20(noise * std::sqrt(included / noiseBins));
  // Spreads the noise over the one-sided bins: an SNR of 70 dB with 1000 included bins gives −70 −
  // 26.99 = −96.99 dB per bin.
  f.averageNoise = -f.snr - kr_db10(included * 0.5);
  if (ndBins < 1.0 || ndBins > included)
    throw FFTException(emptyText);
  const double nd = std::sqrt(ndSquares) / std::sqrt(2.0) / noiseBandwidthRoot;
  // Scaling nd up like the noise would scale the distortion too, so the left-out bins get the
  // average noise instead: 1000 included and 900 counted add 50 one-sided bins.
  const double fill = std::pow(10.0, f.averageNoise / 10.0) * (included - ndBins) * 0.5;
  f.sinad = -kr_db10((nd + 2.2204e-16) * (nd + 2.2204e-16) + fill);
  return f;
}

// Both limits are themselves accepted.
void requireRange(int value, int low, int high, const char* text) {
  if (value < low || value > high)
    throw FFTException(text);
}

} // namespace tone_analysis
