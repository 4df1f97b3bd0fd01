/*
 * Analyzes the spectrum of a single tone. The largest bin gives the fundamental, whose refined
 * frequency places the harmonics; DC, tone and harmonic bins are then marked, and one pass over
 * the marks and weights collects the sums behind THD, SNR, SINAD and the spur. The order matters,
 * because the harmonics need the frequency and the sums need the finished marks.
 */
#include "analysis/OneToneAnalysis.h"

#include "analysis/FFTFunctions.h"
#include "analysis/TFreqData1tAnalysisResults.h"
#include "analysis/TWindowedDFTResults.h"
#include "analysis/ToneAnalysisSteps.h"

#include <cmath>
#include <vector>

using namespace tone_analysis;

void kr_analyze1tFreqData(const TFFT::TWindowedDFTResults* windowed, TFFT::TFreqData1tAnalysisResults* results,
                          int num_hd, const double* excl_weights, const double* incl_weights, int DC_excl_bins,
                          int fund_excl_bins, int harm_excl_bins, int num_pts) {
  requireRange(num_hd, 1, 50, "kr_analyze1tFreqData: num_hd <1 or >50 not allowed");
  requireRange(DC_excl_bins, 0, 50, "kr_analyze1tFreqData: DC_excl_bins <0 or >50 not allowed");
  requireRange(fund_excl_bins, 0, 50, "kr_analyze1tFreqData: fund_excl_bins <0 or >50 not allowed");
  requireRange(harm_excl_bins, 0, 50, "kr_analyze1tFreqData: harm_excl_bins <0 or >50 not allowed");

  TFFT::TFreqData1tAnalysisResults& out = *results;
  // The figures are cleared here and stored only at the end, so a step that leaves early leaves
  // zeros and not the previous block's figures. Harmonic entries from num_hd upwards are not
  // touched.
  out.FundamentalPeak = {};
  out.Fundamental = {};
  for (int e = 0; e < num_hd; ++e) {
    out.PeakHarmonics[e] = {};
    out.IntegratedHarmonics[e] = {};
  }
  out.PeakSpur = {};
  out.IntegratedSpur = {};
  out.SNR = out.THD = out.SINAD = out.ENOB = out.NoiseFloor = out.AverageNoise = 0.0;

  const int n = num_pts;
  const int h = n / 2;
  const std::vector<double>& mag = windowed->Magnitude;
  const double nbr = windowed->NoiseBandwidthRoot;
  const double* incl = incl_weights;
  const int dcLast = kr_clamp(DC_excl_bins, 0, n - 1);

  // Fundamental: the largest included bin above the DC exclusion.
  int b = 0;
  double peak = 0.0;
  for (int k = 0; k <= h; ++k) {
    // Bin 0 is left out even with DC_excl_bins at 0. Of equal peaks the lowest bin wins, and if no
    // bin exceeds zero, b stays 0.
    const double v = k <= dcLast ? 0.0 : mag[k] * incl[k];
    if (k == 0 || v > peak) {
      b = k;
      peak = v;
    }
  }
  const TPeakEntry fundamentalPeak{b, kr_db20(peak)};
  // Window type 0 takes the bin number as it is; other windows get a refined frequency that may
  // lie between bins. Harmonics multiply any error in f0, up to num_hd + 1 times.
  const double f0 = windowed->WindowType != 0
                        ? refineFrequency(*windowed, b, 4 * num_hd,
                                          "kr_analyze1tFreqData: Frequency Interpolation Failed, fundamental found "
                                          "too close to DC")
                        : b;

  std::vector<std::uint8_t>& marks = out.BinMarks;
  marks.assign(h + 1, 0);
  markBand(marks, 0, dcLast, kDC);
  const int lf = kr_clamp(b - fund_excl_bins, 0, n - 1);
  const int hf = kr_clamp(b + fund_excl_bins, 0, n - 1);
  markBand(marks, lf, hf, kTone);

  std::vector<TPeakEntry> peakHarmonics(num_hd);
  std::vector<TIntegratedEntry> integratedHarmonics(num_hd);
  for (int harmonic = 2; harmonic <= num_hd + 1; ++harmonic) {
    // With n = 1024 and f0 = 200, harmonic 3 is at 600, beyond the last one-sided bin 512, hence
    // the folding. Harmonic 2 goes into entry 0.
    const Measured m = measureAt(mag, kr_fold(harmonic * f0, n), harm_excl_bins, nbr);
    peakHarmonics[harmonic - 2] = m.peak;
    integratedHarmonics[harmonic - 2] = m.integrated;
    markBand(marks, m.first, m.last, kHarmonic);
  }

  // One pass over the one-sided bins for the spur and every sum.
  double toneSquares = 0.0, harmonicSquares = 0.0, noiseSquares = 0.0, noiseBins = 0.0, ndSquares = 0.0, ndBins = 0.0,
         included = 0.0;
  int spurBin = 0;
  double spur = 0.0;
  for (int k = 0; k <= h; ++k) {
    const double w = mirrorWeight(k, n);
    const std::uint8_t mark = marks[k];
    const double a = mag[k];
    // A bin can carry several marks. With both weights 1, a purely harmonic bin has nd = 1 and
    // noise = 0, so it counts towards distortion and SINAD but not SNR. A bin that is also part of
    // the tone has nd = 0, yet still adds to the harmonic sum.
    const double signalFree = (mark & (kDC | kTone)) ? 0.0 : 1.0;
    const double harmonicWeight = (mark & kHarmonic) ? incl[k] : 0.0;
    const double nd = signalFree * excl_weights[k] * incl[k];
    const double noise = harmonicWeight == 0.0 ? nd : 0.0;
    const double q = a * nd;
    // The search uses nd, so a harmonic can be reported as the spur.
    if (k == 0 || q > spur) {
      spurBin = k;
      spur = q;
    }
    if (mark & kTone)
      toneSquares += w * a * a;
    harmonicSquares += w * (a * harmonicWeight) * (a * harmonicWeight);
    noiseSquares += w * (a * noise) * (a * noise);
    noiseBins += w * noise;
    ndSquares += w * (a * nd) * (a * nd);
    ndBins += w * nd;
    included += w * incl[k];
  }

  // Dividing by the root of 2 undoes the doubling for mirrored bins: magnitude a with weight 2
  // sums to 2a², which comes back as a.
  const TIntegratedEntry fundamental{f0, kr_db20(std::sqrt(toneSquares) / std::sqrt(2.0) / nbr)};
  // Spurs are stored with the sign turned: a level of -60 dB reads 60.
  const TPeakEntry peakSpur{spurBin, -kr_db20(spur)};
  const double spurBand =
      kr_norm_range(mag.data(), kr_clamp(spurBin - harm_excl_bins, 0, h), kr_clamp(spurBin + harm_excl_bins, 0, h));
  const TIntegratedEntry integratedSpur{static_cast<double>(spurBin), -kr_db20(spurBand / nbr)};
  const double thd = kr_db20(std::sqrt(harmonicSquares) / std::sqrt(2.0) / nbr);
  const NoiseFigures noise = noiseFigures(noiseSquares, noiseBins, ndSquares, ndBins, included, nbr,
                                          "kr_analyze1tFreqData: All Noise bins excluded, SNR invalid");

  out.FundamentalPeak = fundamentalPeak;
  out.Fundamental = fundamental;
  for (int e = 0; e < num_hd; ++e) {
    out.PeakHarmonics[e] = peakHarmonics[e];
    out.IntegratedHarmonics[e] = integratedHarmonics[e];
  }
  out.SINAD = noise.sinad;
  // A SINAD of 74 dB gives (74 - 1.76) / 6.02 = 12 bits.
  out.ENOB = (noise.sinad - 1.76) * (1.0 / 6.02);
  out.PeakSpur = peakSpur;
  out.IntegratedSpur = integratedSpur;
  out.SNR = noise.snr;
  out.AverageNoise = noise.averageNoise;
  out.NoiseFloor = -noise.snr;
  out.THD = thd;
}
