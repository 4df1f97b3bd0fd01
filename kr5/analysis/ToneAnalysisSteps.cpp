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
  for (int k = std::max(first, 0); k <= std::min(last, top); ++k)
    marks[k] |= mark;
}

TExtremum largestUnmarked(const std::vector<double>& magnitude, const double* inclusion,
                          const std::vector<std::uint8_t>& marks) {
  TExtremum e;
  for (int k = 0; k < static_cast<int>(marks.size()); ++k) {
    const double v = marks[k] ? 0.0 : magnitude[k] * inclusion[k];
    if (k == 0 || v > e.Value) {
      e.Index = k;
      e.Value = v;
    }
  }
  return e;
}

double oneSidedLevel(double squares, double noiseBandwidthRoot) {
  return kr_db20(std::sqrt(squares) / std::sqrt(2.0) / noiseBandwidthRoot);
}

double bandLevel(const std::vector<double>& magnitude, int first, int last, double noiseBandwidthRoot) {
  const int n = static_cast<int>(magnitude.size());
  double squares = 0.0;
  for (int k = first; k <= std::min(last, n / 2); ++k)
    squares += mirrorWeight(k, n) * magnitude[k] * magnitude[k];
  return oneSidedLevel(squares, noiseBandwidthRoot);
}

BinSums sumBins(const std::vector<double>& magnitude, const std::vector<std::uint8_t>& marks, const double* exclusion,
                const double* inclusion) {
  const int n = static_cast<int>(magnitude.size());
  const int bins = static_cast<int>(marks.size());
  BinSums s;
  if (bins == 0)
    return s;
  // Each bin but DC and an even block's Nyquist bin stands for itself and its
  // mirror (weight 2). The sums run at half weight, starting from half the DC
  // bin's terms, and are doubled at the end: scaling by two is exact, so the
  // figures are those of the bin-by-bin weighted sums, without a weight to
  // look up or multiply in the loop.
  struct Terms {
    double harmonic, intermod, distortion, noise, noiseBin, nd, ndBin, included;
    void add(const Terms& t) {
      harmonic += t.harmonic;
      intermod += t.intermod;
      distortion += t.distortion;
      noise += t.noise;
      noiseBin += t.noiseBin;
      nd += t.nd;
      ndBin += t.ndBin;
      included += t.included;
    }
  };
  // A bin's terms; the first largest spur candidate so far is kept.
  const auto visit = [&](int k) {
    const std::uint8_t mark = marks[k];
    const double a = magnitude[k];
    const double in = inclusion[k];
    const double signalFree = (mark & (kDC | kTone)) ? 0.0 : 1.0;
    const double hm = (mark & kHarmonic) ? in : 0.0;
    const double im = (mark & kIntermod) ? in : 0.0;
    const double dm = (mark & (kHarmonic | kIntermod)) ? in : 0.0;
    const double nd = signalFree * exclusion[k] * in;
    const double noise = dm == 0.0 ? nd : 0.0;
    const double q = a * nd;
    if (k == 0 || q > s.spur) {
      s.spurBin = k;
      s.spur = q;
    }
    return Terms{(a * hm) * (a * hm),
                 (a * im) * (a * im),
                 (a * dm) * (a * dm),
                 (a * noise) * (a * noise),
                 noise,
                 (a * nd) * (a * nd),
                 nd,
                 in};
  };
  const Terms dc = visit(0);
  Terms sum{0.5 * dc.harmonic, 0.5 * dc.intermod, 0.5 * dc.distortion, 0.5 * dc.noise,
            0.5 * dc.noiseBin, 0.5 * dc.nd,       0.5 * dc.ndBin,      0.5 * dc.included};
  const bool lastIsNyquist = bins > 1 && 2 * (bins - 1) == n;
  const int doubled = lastIsNyquist ? bins - 1 : bins;
  for (int k = 1; k < doubled; ++k)
    sum.add(visit(k));
  // An even block's Nyquist bin has no mirror: it joins after the doubling.
  // Adding zero to the non-negative sums leaves them exact.
  const Terms nyquist = lastIsNyquist ? visit(bins - 1) : Terms{};
  s.harmonicSquares = 2.0 * sum.harmonic + nyquist.harmonic;
  s.intermodSquares = 2.0 * sum.intermod + nyquist.intermod;
  s.distortionSquares = 2.0 * sum.distortion + nyquist.distortion;
  s.noiseSquares = 2.0 * sum.noise + nyquist.noise;
  s.noiseBins = 2.0 * sum.noiseBin + nyquist.noiseBin;
  s.ndSquares = 2.0 * sum.nd + nyquist.nd;
  s.ndBins = 2.0 * sum.ndBin + nyquist.ndBin;
  s.included = 2.0 * sum.included + nyquist.included;
  return s;
}

double spurBandNorm(const std::vector<double>& magnitude, const std::vector<std::uint8_t>& marks, int first,
                    int last) {
  double sum = 0.0;
  for (int k = first; k <= last; ++k) {
    const bool signal = static_cast<std::size_t>(k) < marks.size() && (marks[k] & (kDC | kTone)) != 0;
    if (!signal)
      sum += magnitude[k] * magnitude[k];
  }
  return std::sqrt(sum);
}

Measured measureAt(const std::vector<double>& magnitude, double f, int halfWidth, double noiseBandwidthRoot) {
  const int n = static_cast<int>(magnitude.size());
  Measured m;
  const int bin = static_cast<int>(f + 0.5);
  m.first = kr_clamp(bin - halfWidth, 0, n - 1);
  m.last = kr_clamp(bin + halfWidth, 0, n - 1);
  m.peak = {bin, kr_db20(magnitude[bin])};
  m.integrated = {f, kr_db20(kr_norm_range(magnitude.data(), m.first, m.last) / noiseBandwidthRoot)};
  return m;
}

double refineFrequency(const TFFT::TWindowedDFTResults& windowed, int b, int steps, const char* failureText) {
  const int n = windowed.DataPoints;
  const std::vector<kr::Complex>& kernel = windowed.KernelTaps;
  const int m = static_cast<int>(kernel.size());
  const int lo = b - (m - 1) / 2;
  const int hi = b + (m - 1) / 2;
  if (lo < 0 || hi > n - 1)
    throw FFTIndexException(failureText);

  // The kernel's taps taken to the time domain, padded to steps times their
  // length and transformed back: the kernel sampled every 1/steps bin, centred.
  std::vector<double> padded(static_cast<size_t>(m) * steps, 0.0);
  kr_idft(kernel.data(), padded.data(), m);
  std::vector<kr::Complex> fine(padded.size());
  kr_dft(padded.data(), fine.data(), static_cast<int>(padded.size()));
  kr_fftshift(fine.data(), fine.data(), static_cast<int>(fine.size()));

  std::vector<kr::Complex> correlation(steps);
  kr_project(fine.data(), windowed.Spectrum.data() + lo, correlation.data(), m, steps);
  std::vector<double> strength(steps);
  kr_abs(correlation.data(), strength.data(), steps);
  const int best = kr_max_index(strength.data(), steps).Index;
  return b + (steps * 0.5 - best) / steps;
}

NoiseFigures noiseFigures(double noiseSquares, double noiseBins, double ndSquares, double ndBins, double included,
                          double noiseBandwidthRoot, const char* emptyText) {
  if (noiseBins < 1.0 || noiseBins > included)
    throw FFTException(emptyText);
  NoiseFigures f;
  const double noise = std::sqrt(noiseSquares) / std::sqrt(2.0) / noiseBandwidthRoot;
  f.snr = -kr_db20(noise * std::sqrt(included / noiseBins));
  f.averageNoise = -f.snr - kr_db10(included * 0.5);
  if (ndBins < 1.0 || ndBins > included)
    throw FFTException(emptyText);
  const double nd = std::sqrt(ndSquares) / std::sqrt(2.0) / noiseBandwidthRoot;
  const double fill = std::pow(10.0, f.averageNoise / 10.0) * (included - ndBins) * 0.5;
  f.sinad = -kr_db10((nd + 2.2204e-16) * (nd + 2.2204e-16) + fill);
  return f;
}

void requireRange(int value, int low, int high, const char* text) {
  if (value < low || value > high)
    throw FFTException(text);
}

} // namespace tone_analysis
