/*
 * Feeds synthetic tones through the windowed DFT and checks what the one-tone analysis makes of
 * the spectrum. The analysis first checks its settings, then clears the result record, finds and
 * refines the fundamental, and rates harmonics, spurs and noise. Two masks of one value per bin
 * steer it: the inclusion mask limits where the fundamental is sought, the exclusion mask takes
 * bins out of the spur and noise figures. Spur levels are positive, in dB below full scale,
 * whereas harmonic levels are negative.
 */
#include "kr5/analysis/OneToneAnalysis.h"

#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTIndexException.h"
#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TFreqData1tAnalysisResults.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "kr5/analysis/WindowedSpectrum.h"
#include "tests/support/AnalysisSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kr::test;

namespace {

// Keeps the windowed DFT of one block, so that a test can analyse it several times with different
// settings.
struct Spectrum {
  explicit Spectrum(const std::vector<double>& block, int window = fftwtCos4Term)
      : n(static_cast<int>(block.size())), windowed(n), ones(n, 1.0) {
    kr_windowedDft(block.data(), &windowed, 12, window, n);
  }
  // Without an exclusion mask the all-ones vector serves for both masks, so no bin is ruled out by
  // them; a 0 in a mask takes its bin out. The inclusion mask is fixed here, so a test that needs
  // its own calls the analysis directly.
  void analyse(TFFT::TFreqData1tAnalysisResults& r, int harmonics = 7, int dc = 10, int fund = 10, int harm = 10,
               const std::vector<double>* exclusion = nullptr) const {
    kr_analyze1tFreqData(&windowed, &r, harmonics, exclusion ? exclusion->data() : ones.data(), ones.data(), dc, fund,
                         harm, n);
  }
  // Must stay ahead of the other members: they are initialised in declaration order and take their
  // size from it.
  int n;
  TFFT::TWindowedDFTResults windowed;
  std::vector<double> ones;
};

TEST(OneTone, SettingsAreCheckedInOrder) {
  const Spectrum s(codes(1024, 12, {{101, 0.5}}, true));
  // Each row breaks later settings too where it can, so the text shows which check comes first.
  // The limit 50 itself is accepted: the third row gets past the harmonic count and the fourth
  // past the DC width.
  const struct {
    int harmonics, dc, fund, harm;
    const char* text;
  } cases[] = {
      {0, 51, 51, 51, "kr_analyze1tFreqData: num_hd <1 or >50 not allowed"},
      {51, 0, 0, 0, "kr_analyze1tFreqData: num_hd <1 or >50 not allowed"},
      {50, -1, 51, 51, "kr_analyze1tFreqData: DC_excl_bins <0 or >50 not allowed"},
      {1, 50, 51, -1, "kr_analyze1tFreqData: fund_excl_bins <0 or >50 not allowed"},
      {1, 0, -1, 0, "kr_analyze1tFreqData: fund_excl_bins <0 or >50 not allowed"},
      {1, 0, 50, 51, "kr_analyze1tFreqData: harm_excl_bins <0 or >50 not allowed"},
  };
  for (const auto& c : cases) {
    TFFT::TFreqData1tAnalysisResults r(50, 1024);
    // A marker: it survives a refused setting, but is reset to 0 once the settings have passed.
    r.SNR = 12.0;
    try {
      s.analyse(r, c.harmonics, c.dc, c.fund, c.harm);
      ADD_FAILURE() << c.text;
    } catch (const FFTException& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
    }
    EXPECT_EQ(r.SNR, 12.0) << "a refused setting leaves the record untouched";
  }
}

TEST(OneTone, FundamentalTooCloseToDcFailsTheRefinementOnly) {
  // The 4-term kernel spans 7 bins: a peak in bin 2 reaches below DC.
  const auto block = codes(1024, 12, {{2, 0.9}}, true);
  TFFT::TFreqData1tAnalysisResults r(7, 1024);
  r.SNR = 12.0;
  try {
    Spectrum(block).analyse(r, 7, 0, 1, 1);
    FAIL();
  } catch (const FFTIndexException& e) {
    EXPECT_STREQ(e.what(), "kr_analyze1tFreqData: Frequency Interpolation Failed, fundamental found too close to DC");
  }
  EXPECT_EQ(r.SNR, 0.0) << "a later failure leaves the record cleared";
  // The rectangular window skips the refinement, so the same tone in bin 2 now succeeds, even with
  // the record left by the failed run.
  Spectrum(block, fftwtRect).analyse(r, 7, 0, 1, 1);
  EXPECT_EQ(r.Fundamental.Bin, 2.0);
}

TEST(OneTone, EveryNoiseBinExcludedIsRefused) {
  const Spectrum s(codes(512, 12, {{31, 0.5}}, true));
  // An all-zero mask leaves no bin for the noise. The fundamental search ignores this mask, so the
  // run gets as far as the noise step before it fails.
  const std::vector<double> none(512, 0.0);
  TFFT::TFreqData1tAnalysisResults r(7, 512);
  try {
    s.analyse(r, 7, 10, 10, 10, &none);
    FAIL();
  } catch (const FFTException& e) {
    EXPECT_STREQ(e.what(), "kr_analyze1tFreqData: All Noise bins excluded, SNR invalid");
  }
}

TEST(OneTone, RefinedFundamentalLiesOnTheQuarterHarmonicGrid) {
  for (int harmonics : {3, 7, 10}) {
    for (double offset : {0.0, 0.13, 0.31, -0.27, 0.49}) {
      const Spectrum s(codes(4096, 12, {{300 + offset, 0.9}}, false, 0.2));
      TFFT::TFreqData1tAnalysisResults r(harmonics, 4096);
      s.analyse(r, harmonics);
      // The grid step is 1 / (4 · harmonics) of a bin, 1/28 for 7 harmonics, so the shift times 28
      // must be a whole number. An offset of 0.13 is 3.64 steps; the tolerance below accepts
      // either neighbour, 3 or 4.
      const double steps = (r.Fundamental.Bin - r.FundamentalPeak.Bin) * 4 * harmonics;
      EXPECT_NEAR(steps, std::round(steps), 1e-9) << harmonics << " " << offset;
      EXPECT_LE(std::abs(r.Fundamental.Bin - r.FundamentalPeak.Bin), 0.5);
      EXPECT_NEAR(r.Fundamental.Bin, 300 + offset, 1.0 / (4 * harmonics) + 1e-9) << harmonics << " " << offset;
    }
  }
}

TEST(OneTone, RectangularWindowKeepsTheWholeBin) {
  const Spectrum s(codes(4096, 12, {{300.3, 0.9}}, false, 0.2), fftwtRect);
  TFFT::TFreqData1tAnalysisResults r(7, 4096);
  s.analyse(r);
  EXPECT_EQ(r.Fundamental.Bin, 300.0);
}

TEST(OneTone, HarmonicsFoldBackIntoTheFirstNyquistZone) {
  // 3·f0 = 3300 lies beyond N/2 = 2048: it lands at 4096 − 3300 = 796.
  const double a = amplitudeOf(-1.0);
  // The second tone plays the third harmonic: 60 dB under a fundamental at -1 dB, it stands at -61
  // dB.
  const Spectrum s(codes(4096, 12, {{1100, a}, {796, a * amplitudeOf(-60)}}, false, 0.1));
  TFFT::TFreqData1tAnalysisResults r(3, 4096);
  s.analyse(r, 3);
  // Index 0 is harmonic 2 in this record, at 4096 - 2200 = 1896.
  EXPECT_EQ(r.PeakHarmonics[0].Bin, 4096 - 2200);
  EXPECT_EQ(r.PeakHarmonics[1].Bin, 796);
  EXPECT_NEAR(r.IntegratedHarmonics[1].Level, -61.0, 0.05);
  EXPECT_EQ(r.PeakSpur.Bin, 796);
  // The spur reads 61, not 60: it is measured from full scale, not from the fundamental.
  EXPECT_NEAR(r.PeakSpur.Level, 61.0, 0.05);
}

TEST(OneTone, DcExclusionOfZeroStillLeavesDcOut) {
  auto block = codes(1024, 12, {{101, 0.3}}, true);
  for (double& v : block)
    v += 1500.0;                      // a large offset: DC far above the tone
  const Spectrum s(block, fftwtRect); // keeps DC in bin 0
  TFFT::TFreqData1tAnalysisResults r(7, 1024);
  // A DC width of 0 must still drop bin 0 itself, or the offset would be taken for the
  // fundamental.
  s.analyse(r, 7, 0, 10, 10);
  EXPECT_EQ(r.FundamentalPeak.Bin, 101);
}

TEST(OneTone, InclusionAreaDecidesTheFundamental) {
  const double a = amplitudeOf(-1.0);
  const auto block = codes(1024, 12, {{101, a}, {300, a * amplitudeOf(-20)}}, false, 0.1);
  const Spectrum s(block);
  std::vector<double> inclusion(1024, 0.0);
  // The mask spans the whole DFT, so each bin k needs its mirror 1024 - k as well.
  for (int k = 250; k <= 350; ++k)
    inclusion[k] = inclusion[1024 - k] = 1.0;
  TFFT::TFreqData1tAnalysisResults r(2, 1024);
  kr_analyze1tFreqData(&s.windowed, &r, 2, s.ones.data(), inclusion.data(), 10, 10, 10, 1024);
  EXPECT_EQ(r.FundamentalPeak.Bin, 300);
  // The area holds 101 bins and their mirrors, 202 in all; half of that is 101, so the average
  // lies about 20.04 dB under the floor. The bins around the fundamental are not taken off this
  // count.
  EXPECT_NEAR(r.AverageNoise, r.NoiseFloor - 10.0 * std::log10(202 * 0.5), 1e-9);

  // An exclusion area over the fundamental keeps the window's skirt beside
  // the narrow fundamental band out of the spur search, not the fundamental
  // out of its own.
  std::vector<double> exclusion(1024, 1.0);
  for (int k = 95; k <= 107; ++k)
    exclusion[k] = exclusion[1024 - k] = 0.0;
  TFFT::TFreqData1tAnalysisResults skirt(2, 1024), excluded(2, 1024);
  // The 4-term kernel reaches 3 bins either side of the tone, more than a fundamental width of 1
  // covers, so the rest of the main lobe passes for the largest spur.
  s.analyse(skirt, 2, 10, 1, 10);
  s.analyse(excluded, 2, 10, 1, 10, &exclusion);
  EXPECT_EQ(skirt.FundamentalPeak.Bin, 101);
  EXPECT_LE(std::abs(skirt.PeakSpur.Bin - 101), 3);
  EXPECT_EQ(excluded.FundamentalPeak.Bin, 101);
  // With bins 95 to 107 masked the skirt is gone and the real second tone, at -21 dB, is the
  // largest spur.
  EXPECT_EQ(excluded.PeakSpur.Bin, 300);
  EXPECT_NEAR(excluded.PeakSpur.Level, 21.0, 0.1);
}

} // namespace

namespace {

// With the window's own exclusion widths the largest spur of a clean tone
// may sit just outside the tone's band; its integrated band must leave the
// tone's own bins out, or a pure tone reads an SFDR of a few tens of dB.
TEST(OneTone, TheSpursBandLeavesTheTonesBinsOut) {
  for (int window : {fftwtCos4Term, fftwtHann}) {
    const int width = kr_window_bin_count(window);
    const Spectrum s(codes(4096, 12, {{300.3, 0.9}}, false, 0.0), window);
    TFFT::TFreqData1tAnalysisResults r(7, 4096);
    // A larger spur level means a weaker spur, so tone bins counted into the spur's band would
    // pull the integrated level far below the peak level.
    s.analyse(r, 7, width, width, width);
    // The band around the spur holds a few bins of its own level, not the
    // tone's main lobe.
    EXPECT_GT(r.IntegratedSpur.Level, r.PeakSpur.Level - 20.0) << window;
  }
}

} // namespace
