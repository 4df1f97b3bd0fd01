#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "tests/support/AnalysisSignals.h"

#include <gtest/gtest.h>

#include <set>

using namespace kr::test;

namespace {

constexpr int kN = 4096;

struct Engine {
  TFFTStatistics stats;
  TACPRData acpr;
  TFFT fft{&stats, &acpr, 1};
};

Settings programSettings() {
  // The window and the bins it suggests, as a new plot starts with them.
  Settings s;
  s.window = fftwtCos4Term;
  s.harmonics = 10;
  s.dcBins = s.fundBins = s.harmBins = kr_window_bin_count(s.window);
  return s;
}

// A clean quantised sine whose harmonics fold onto the fundamental or onto
// DC: those cannot be told apart from the signal, so they are not
// measurable, and THD sums only the others, which hold quantisation noise.
TEST(FoldedHarmonics, HarmonicsOnTheFundamentalOrOnDcAreNotMeasurable) {
  const struct {
    const char* name;
    double bin;
    int dcBins; // 0: the window's own
    std::set<int> folded;
  } cases[] = {
      {"fs/8", kN / 8.0, 0, {7, 8, 9}},
      {"fs/5", kN / 5.0, 0, {4, 5, 6, 9, 10, 11}},
      {"fs/4", kN / 4.0, 0, {3, 4, 5, 7, 8, 9, 11}},
      {"fs/3", kN / 3.0, 0, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      // Harmonic 4 lands 20 bins above DC, inside a wide DC exclusion, while
      // harmonic 3 stays clear of the fundamental.
      {"harmonic on DC", 1019.0, 20, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = programSettings();
    if (c.dcBins > 0)
      s.dcBins = c.dcBins;
    Engine e;
    analyse(e.fft, codes(kN, 12, {{c.bin, amplitudeOf(-1.0)}}, true), s);
    const TFFTStatistics& r = e.stats;
    EXPECT_NEAR(r.FundamentalAmplitude, -1.0, 0.05);
    for (int harmonic = 2; harmonic <= s.harmonics + 1; ++harmonic) {
      const bool measurable = c.folded.count(harmonic) == 0;
      EXPECT_EQ(r.IntegratedHarmonics[harmonic - 1].Measurable, measurable) << "harmonic " << harmonic;
      EXPECT_EQ(r.PeakHarmonics[harmonic - 1].Measurable, measurable) << "harmonic " << harmonic;
      if (measurable) {
        EXPECT_LT(r.IntegratedHarmonics[harmonic - 1].Amplitude, -70.0) << "harmonic " << harmonic;
      }
    }
    const bool anyMeasurable = c.folded.size() < static_cast<std::size_t>(s.harmonics);
    EXPECT_EQ(r.THDMeasurable, anyMeasurable);
    if (anyMeasurable) {
      EXPECT_LT(r.THD, -70.0) << "THD stays at the quantisation floor";
    }
    EXPECT_GT(r.PeakSFDR, 70.0) << "no folded harmonic is the largest spur";
    // A sine at fs/8 or fs/4 repeats every few samples, and so does its
    // quantisation error: it all lies on the harmonics, none on the noise
    // bins, so SNR says little; SINAD still reads the 12-bit limit.
    EXPECT_GT(r.SINAD, 70.0) << "SINAD counts no folded harmonic as distortion";
  }
}

// The IMD products of two tones an octave apart: the difference of the two
// tones lands on tone 1 and cannot be measured; the others can.
TEST(FoldedHarmonics, TwoToneProductsOnATone) {
  Settings s = programSettings();
  s.twoTone = 1;
  s.harmonics = 1;
  Engine e;
  analyse(e.fft, codes(kN, 12, {{400, amplitudeOf(-7.0)}, {800, amplitudeOf(-7.0)}}, true), s);
  const TFFTStatistics& r = e.stats;
  EXPECT_NEAR(r.FundamentalBin, 400, 0.5);
  EXPECT_NEAR(r.Tone2Bin, 800, 0.5);
  // Harmonic 2 of tone 1 is tone 2.
  EXPECT_FALSE(r.IntegratedHarmonics[1].Measurable);
  EXPECT_TRUE(r.IntegratedHarmonics2[1].Measurable);
  // Row 0: f1 + f2, f2 − f1 (= f1); row 1: 2f1 + f2, f1 + 2f2, |2f1 − f2| (= 0,
  // DC), 2f2 − f1.
  const bool expected[2][4] = {{true, false}, {true, true, false, true}};
  for (int row = 0; row < TFFTIMDTable::kRows; ++row)
    for (int entry = 0; entry < TFFTIMDTable::rowLength(row); ++entry) {
      EXPECT_EQ(r.IntegratedIMD[row][entry].Measurable, expected[row][entry]) << row << "/" << entry;
      EXPECT_EQ(r.PeakIMD[row][entry].Measurable, expected[row][entry]) << row << "/" << entry;
    }
  EXPECT_GT(r.PeakSFDR, 65.0);
  EXPECT_GT(r.SINAD, 60.0);
}

} // namespace
