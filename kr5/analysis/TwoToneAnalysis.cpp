/*
 * Finds the two strongest tones in a windowed spectrum and sorts the rest of its bins into
 * harmonics, intermodulation products, spur and noise. The bin marks carry this from step to step:
 * DC, tones, harmonics and products are marked in turn, and the sums over the bins then read the
 * finished marks. Figures are gathered in locals and copied into the results at the end, so a
 * failure on the way leaves cleared figures instead of a mixture of two blocks.
 */
#include "kr5/analysis/TwoToneAnalysis.h"

#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/TFreqData2tAnalysisResults.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "kr5/analysis/ToneAnalysisSteps.h"
#include "platform/dsp/BlockParts.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace tone_analysis;

namespace {

// Reaching this limit only sets fund_powers_spread; the analysis still runs to its end.
constexpr double kSpreadLimit = 7.0; // dB

constexpr const char* kRefinementFailed =
    "kr_analyze2tFreqData: Frequency Interpolation Failed, fundamental found too close to DC";

} // namespace

void kr_analyze2tFreqData(const TFFT::TWindowedDFTResults* windowed, TFFT::TFreqData2tAnalysisResults* results,
                          int num_hd, int num_imd, const double* excl_weights, const double* incl_weights,
                          int DC_excl_bins, int fund_excl_bins, int harm_excl_bins, int num_pts,
                          bool* fund_powers_spread) {
  *fund_powers_spread = false;
  // The settings are checked before the first write to results, so refused settings leave the
  // previous figures standing, though fund_powers_spread is already false by then.
  requireRange(num_hd, 1, 50, "kr_analyze2tFreqData: num_hd <1 or >50 not allowed");
  requireRange(num_imd, 1, 5, "kr_analyze2tFreqData: num_imd <1 or >5 not allowed");
  requireRange(DC_excl_bins, 0, 50, "kr_analyze2tFreqData: DC_excl_bins <0 or >50 not allowed");
  requireRange(fund_excl_bins, 0, 50, "kr_analyze2tFreqData: fund_excl_bins <0 or >50 not allowed");
  requireRange(harm_excl_bins, 0, 50, "kr_analyze2tFreqData: harm_excl_bins <0 or >50 not allowed");

  TFFT::TFreqData2tAnalysisResults& out = *results;
  out.Tone1Peak = out.Tone2Peak = {};
  out.Tone1 = out.Tone2 = {};
  for (int e = 0; e < num_hd; ++e) {
    out.Tone1PeakHarmonics[e] = out.Tone2PeakHarmonics[e] = {};
    out.Tone1IntegratedHarmonics[e] = out.Tone2IntegratedHarmonics[e] = {};
  }
  // Order 2 is in row 0, so num_imd orders fill num_imd - 1 rows, and num_imd = 1 touches none.
  for (int row = 0; row < num_imd - 1; ++row) {
    std::fill(out.PeakIMD[row].begin(), out.PeakIMD[row].end(), TPeakEntry{});
    std::fill(out.IntegratedIMD[row].begin(), out.IntegratedIMD[row].end(), TIntegratedEntry{});
  }
  out.PeakSpur = {};
  out.IntegratedSpur = {};
  out.SNR = out.THDPlusIMD = out.THD = out.IMD = out.SINAD = out.ENOB = out.NoiseFloor = out.AverageNoise = 0.0;
  out.THDPlusIMDMeasurable = out.THDMeasurable = out.IMDMeasurable = true;

  const int n = num_pts;
  const int h = n / 2;
  const std::vector<double>& mag = windowed->Magnitude;
  const double nbr = windowed->NoiseBandwidthRoot;
  const double* incl = incl_weights;
  const int dcLast = kr_clamp(DC_excl_bins, 0, n - 1);

  std::vector<std::uint8_t>& marks = out.BinMarks;
  // The marks outlive a call inside the results, so they are reset here; marks left from an
  // earlier block would hide bins from the searches below.
  marks.assign(h + 1, 0);
  markBand(marks, 0, dcLast, kDC);
  const TExtremum first = largestAboveDC(*windowed, incl, marks, dcLast, kr::blockParts(n));
  // The second tone is the largest bin outside the first tone's band and the
  // DC exclusion, whatever its level.
  markBand(marks, kr_clamp(first.Index - fund_excl_bins, 0, n - 1), kr_clamp(first.Index + fund_excl_bins, 0, n - 1),
           kTone);
  const TExtremum second = largestUnmarked(mag, incl, marks, kr::blockParts(n));
  int b1 = first.Index;
  int b2 = second.Index;
  double l1 = kr_db20(first.Value);
  double l2 = kr_db20(second.Value);
  // Levels 7 dB or more apart; the margin keeps a spread of exactly 7 dB from
  // reading 6.99999… after rounding.
  if (std::fabs(l1 - l2) >= kSpreadLimit - 1e-9)
    *fund_powers_spread = true;
  // The search yields the tones by strength, but tone 1 must be the lower one. Levels move with
  // their bins: a strongest tone at bin 300 and a second at bin 100 give b1 = 100 with the weaker
  // level.
  if (b2 < b1) {
    std::swap(b1, b2);
    std::swap(l1, l2);
  }

  const int steps = 4 * (num_hd + num_imd);
  // Frequencies are counted in bins, not hertz. For window type 0 the bin index itself serves as
  // the frequency; other types get a fractional one, and a failed refinement ends the call here.
  const bool refine = windowed->WindowType != 0;
  const double f1 = refine ? refineFrequency(*windowed, b1, steps, kRefinementFailed) : b1;
  const double f2 = refine ? refineFrequency(*windowed, b2, steps, kRefinementFailed) : b2;

  const int lo1 = kr_clamp(b1 - fund_excl_bins, 0, n - 1);
  const int hi1 = kr_clamp(b1 + fund_excl_bins, 0, n - 1);
  const int lo2 = kr_clamp(b2 - fund_excl_bins, 0, n - 1);
  const int hi2 = kr_clamp(b2 + fund_excl_bins, 0, n - 1);
  // One of these bands was marked before the second search, and marking it again covers the same
  // bins. The other is new and must be marked before the sums, or its tone would count as spur or
  // noise.
  markBand(marks, lo1, hi1, kTone);
  markBand(marks, lo2, hi2, kTone);

  const TPeakEntry tone1Peak{b1, l1};
  const TPeakEntry tone2Peak{b2, l2};
  const TIntegratedEntry tone1{f1, bandLevel(mag, n, lo1, hi1, nbr)};
  const TIntegratedEntry tone2{f2, bandLevel(mag, n, lo2, hi2, nbr)};

  std::vector<TPeakEntry> peak1(num_hd), peak2(num_hd);
  std::vector<TIntegratedEntry> integrated1(num_hd), integrated2(num_hd);
  bool anyHarmonic = false;
  for (int tone = 0; tone < 2; ++tone) {
    const double f = tone == 0 ? f1 : f2;
    // Entry 0 holds the second harmonic, so num_hd = 5 measures harmonics 2 to 6. A multiple can
    // pass the end of the spectrum (3 x 400 = 1200 with n = 1024), hence the fold before
    // measuring.
    for (int harmonic = 2; harmonic <= num_hd + 1; ++harmonic) {
      Measured m = measureAt(mag, n, kr_fold(harmonic * f, n), harm_excl_bins, nbr);
      // The |= operator calls markMeasured for every harmonic; a short-circuiting || would stop
      // marking after the first success.
      anyHarmonic |= markMeasured(marks, n, m, kHarmonic);
      (tone == 0 ? peak1 : peak2)[harmonic - 2] = m.peak;
      (tone == 0 ? integrated1 : integrated2)[harmonic - 2] = m.integrated;
    }
  }

  std::vector<std::vector<TPeakEntry>> peakIMD(std::max(num_imd - 1, 0));
  std::vector<std::vector<TIntegratedEntry>> integratedIMD(peakIMD.size());
  bool anyProduct = false;
  for (int order = 2; order <= num_imd; ++order) {
    auto& peakRow = peakIMD[order - 2];
    auto& integratedRow = integratedIMD[order - 2];
    peakRow.resize(2 * (order - 1));
    integratedRow.resize(2 * (order - 1));
    // A row holds its order - 1 sums first, then as many differences. For order 3, j = 1 puts 2f1
    // + f2 in entry 0 and |2f1 - f2| in entry 2; j = 2 puts f1 + 2f2 in entry 1 and |f1 - 2f2| in
    // entry 3. The log and the report pick products by these positions.
    for (int j = 1; j <= order - 1; ++j) {
      const double sum = std::fabs((order - j) * f1 + j * f2);
      const double difference = std::fabs((order - j) * f1 - j * f2);
      const int entries[2] = {j - 1, order - 2 + j};
      const double frequencies[2] = {sum, difference};
      for (int i = 0; i < 2; ++i) {
        // The product's frequency is kept in single precision, as its table
        // has always stored it.
        const float folded = static_cast<float>(kr_fold(frequencies[i], n));
        Measured m = measureAt(mag, n, folded, harm_excl_bins, nbr);
        anyProduct |= markMeasured(marks, n, m, kIntermod);
        peakRow[entries[i]] = m.peak;
        integratedRow[entries[i]] = m.integrated;
      }
    }
  }

  // Needs the marks of all tones, harmonics and products, so nothing may be marked after this
  // point.
  const BinSums sums = sumBins(mag, n, marks, excl_weights, incl);
  const TPeakEntry peakSpur{sums.spurBin, -kr_db20(sums.spur)};
  // One bin wider at the top than the one-tone band, but never past the spectrum.
  const int spurTop = std::min(h + 1, n - 1);
  const double spurBand = spurBandNorm(mag, n, marks, kr_clamp(sums.spurBin - harm_excl_bins, 0, spurTop),
                                       kr_clamp(sums.spurBin + harm_excl_bins, 0, spurTop));
  // The window's kernel spreads a line over several bins and raises the norm of its band by the
  // norm of the kernel's taps, which is nbr; the division takes that out. Spur levels carry the
  // opposite sign to the tone levels l1 and l2.
  const TIntegratedEntry integratedSpur{static_cast<double>(sums.spurBin), -kr_db20(spurBand / nbr)};
  const NoiseFigures noise = noiseFigures(sums.noiseSquares, sums.noiseBins, sums.ndSquares, sums.ndBins, sums.included,
                                          nbr, "kr_analyze2tFreqData: All Noise bins excluded, SNR invalid");

  out.Tone1Peak = tone1Peak;
  out.Tone1 = tone1;
  out.Tone2Peak = tone2Peak;
  out.Tone2 = tone2;
  for (int e = 0; e < num_hd; ++e) {
    out.Tone1PeakHarmonics[e] = peak1[e];
    out.Tone1IntegratedHarmonics[e] = integrated1[e];
    out.Tone2PeakHarmonics[e] = peak2[e];
    out.Tone2IntegratedHarmonics[e] = integrated2[e];
  }
  // Each row of the results must already have room for 2 x (order - 1) entries, because std::copy
  // does not grow it.
  for (size_t row = 0; row < peakIMD.size(); ++row) {
    std::copy(peakIMD[row].begin(), peakIMD[row].end(), out.PeakIMD[row].begin());
    std::copy(integratedIMD[row].begin(), integratedIMD[row].end(), out.IntegratedIMD[row].begin());
  }
  out.PeakSpur = peakSpur;
  out.IntegratedSpur = integratedSpur;
  out.SINAD = noise.sinad;
  // The usual relation for an ideal converter, SINAD = 6.02 x bits + 1.76 dB: a SINAD of 74 dB
  // gives 72.24 / 6.02 = 12 bits.
  out.ENOB = (noise.sinad - 1.76) * (1.0 / 6.02);
  out.SNR = noise.snr;
  out.AverageNoise = noise.averageNoise;
  out.NoiseFloor = -noise.snr;
  out.THDPlusIMD = oneSidedLevel(sums.distortionSquares, nbr);
  out.THD = oneSidedLevel(sums.harmonicSquares, nbr);
  out.IMD = oneSidedLevel(sums.intermodSquares, nbr);
  // Replaces the true set while clearing: a figure counts as measurable once at least one of its
  // harmonics or products could be marked. With num_imd = 1 there are no products, so IMD is not
  // measurable.
  out.THDMeasurable = anyHarmonic;
  out.IMDMeasurable = anyProduct;
  out.THDPlusIMDMeasurable = anyHarmonic || anyProduct;
}
