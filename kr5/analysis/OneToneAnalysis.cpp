/*
 * Analyses a spectrum by giving its bins to DC, fundamental and harmonics in turn, recorded in
 * BinMarks, and then summing the bins by their marks. The order matters: the fundamental's search
 * starts above the DC band, the harmonics are placed from the refined fundamental, and the sums
 * need the finished marks. Settings are checked before results is touched. The figures are worked
 * out in locals and stored at the end, so an exception on the way leaves them cleared, though
 * BinMarks may be partly filled.
 */
#include "kr5/analysis/OneToneAnalysis.h"

#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/TFreqData1tAnalysisResults.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "kr5/analysis/ToneAnalysisSteps.h"
#include "platform/dsp/BlockParts.h"

#include <cstdint>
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
  out.FundamentalPeak = {};
  out.Fundamental = {};
  // Clears num_hd entries; entries beyond that keep what they held.
  for (int e = 0; e < num_hd; ++e) {
    out.PeakHarmonics[e] = {};
    out.IntegratedHarmonics[e] = {};
  }
  out.PeakSpur = {};
  out.IntegratedSpur = {};
  out.SNR = out.THD = out.SINAD = out.ENOB = out.NoiseFloor = out.AverageNoise = 0.0;
  out.THDMeasurable = true;

  const int n = num_pts;
  const int h = n / 2;
  const std::vector<double>& mag = windowed->Magnitude;
  const double nbr = windowed->NoiseBandwidthRoot;
  const double* incl = incl_weights;
  const int dcLast = kr_clamp(DC_excl_bins, 0, n - 1);

  std::vector<std::uint8_t>& marks = out.BinMarks;
  // One mark per one-sided bin, DC and the half-rate bin included: n = 1024 gives 513 marks.
  marks.assign(h + 1, 0);
  markBand(marks, 0, dcLast, kDC);

  // Fundamental: the largest included bin above the DC exclusion.
  const TExtremum peak = largestAboveDC(*windowed, incl, marks, dcLast, kr::blockParts(n));
  const int b = peak.Index;
  const TPeakEntry fundamentalPeak{b, kr_db20(peak.Value)};
  // The fraction of a bin matters because harmonics multiply it: an error of 0.4 bin in f0 is 2
  // bins at the fifth harmonic. With the rectangular window the whole bin number is used.
  const double f0 = windowed->WindowType != 0
                        ? refineFrequency(*windowed, b, 4 * num_hd,
                                          "kr_analyze1tFreqData: Frequency Interpolation Failed, fundamental found "
                                          "too close to DC")
                        : b;
  // Clamping keeps the band in the spectrum: a peak at bin 7 with 10 bins to exclude gives 0 to
  // 17.
  const int lf = kr_clamp(b - fund_excl_bins, 0, n - 1);
  const int hf = kr_clamp(b + fund_excl_bins, 0, n - 1);
  markBand(marks, lf, hf, kTone);

  std::vector<TPeakEntry> peakHarmonics(num_hd);
  std::vector<TIntegratedEntry> integratedHarmonics(num_hd);
  bool anyHarmonic = false;
  // num_hd counts harmonics from the second on, so num_hd = 5 measures harmonics 2 to 6 in entries
  // 0 to 4.
  for (int harmonic = 2; harmonic <= num_hd + 1; ++harmonic) {
    Measured m = measureAt(mag, n, kr_fold(harmonic * f0, n), harm_excl_bins, nbr);
    // The |= doesn't short-circuit, so markMeasured still runs for the harmonics after the first
    // one measured; a || would leave their bins unmarked.
    anyHarmonic |= markMeasured(marks, n, m, kHarmonic);
    peakHarmonics[harmonic - 2] = m.peak;
    integratedHarmonics[harmonic - 2] = m.integrated;
  }

  const BinSums sums = sumBins(mag, n, marks, excl_weights, incl);
  const TIntegratedEntry fundamental{f0, bandLevel(mag, n, lf, hf, nbr)};
  // The sign is turned, so a spur below full scale is stored as a positive distance.
  const TPeakEntry peakSpur{sums.spurBin, -kr_db20(sums.spur)};
  // The spur's band has the half-width of a harmonic's and is clamped to h, the last bin that has
  // a mark.
  const double spurBand = spurBandNorm(mag, n, marks, kr_clamp(sums.spurBin - harm_excl_bins, 0, h),
                                       kr_clamp(sums.spurBin + harm_excl_bins, 0, h));
  const TIntegratedEntry integratedSpur{static_cast<double>(sums.spurBin), -kr_db20(spurBand / nbr)};
  const double thd = oneSidedLevel(sums.harmonicSquares, nbr);
  const NoiseFigures noise = noiseFigures(sums.noiseSquares, sums.noiseBins, sums.ndSquares, sums.ndBins, sums.included,
                                          nbr, "kr_analyze1tFreqData: All Noise bins excluded, SNR invalid");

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
  // Levels are relative to full scale, so the floor is the SNR with its sign turned: 70 dB gives
  // -70 dB.
  out.NoiseFloor = -noise.snr;
  out.THD = thd;
  // THD is stored even when no harmonic was measured; readers must look at this flag before they
  // use it.
  out.THDMeasurable = anyHarmonic;
}
