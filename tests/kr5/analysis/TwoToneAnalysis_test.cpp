/*
 * Checks the two-tone analysis on synthetic 12-bit blocks whose tones are placed by bin number.
 * Each block is windowed and transformed once, and the analysis then fills a result object sized
 * for the harmonics, product orders and block length in use. The expected figures follow from the
 * tones put in: their bins, levels, sum and difference frequencies, and the errors raised for bad
 * settings or a tone beside DC.
 */
#include "kr5/analysis/TwoToneAnalysis.h"

#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTIndexException.h"
#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TFreqData2tAnalysisResults.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "kr5/analysis/WindowedSpectrum.h"
#include "tests/support/AnalysisSignals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kr::test;

namespace {

constexpr int kN = 4096;

// Carries a block through the transform on construction. The weights are all one, so no bin is
// excluded or scaled down.
struct Spectrum {
  explicit Spectrum(const std::vector<double>& block, int window = fftwtBlackmanHarris) : windowed(kN), ones(kN, 1.0) {
    kr_windowedDft(block.data(), &windowed, 12, window, kN);
  }
  bool analyse(TFFT::TFreqData2tAnalysisResults& r, int harmonics = 7, int imd = 3, int dc = 10, int fund = 10,
               int harm = 10) const {
    // Starts as true, so a false result can only come from the analysis having written it.
    bool spread = true;
    kr_analyze2tFreqData(&windowed, &r, harmonics, imd, ones.data(), ones.data(), dc, fund, harm, kN, &spread);
    return spread;
  }
  TFFT::TWindowedDFTResults windowed;
  std::vector<double> ones;
};

// Except in the third and last rows, settings after the offending one are out of range too, so the
// message shows which check ran first.
TEST(TwoTone, SettingsAreCheckedInOrder) {
  const Spectrum s(codes(kN, 12, {{300, 0.4}, {340, 0.4}}, true));
  const struct {
    int harmonics, imd, dc, fund, harm;
    const char* text;
  } cases[] = {
      {0, 6, 51, 51, 51, "kr_analyze2tFreqData: num_hd <1 or >50 not allowed"},
      {7, 6, 51, 51, 51, "kr_analyze2tFreqData: num_imd <1 or >5 not allowed"},
      {7, 0, 0, 0, 0, "kr_analyze2tFreqData: num_imd <1 or >5 not allowed"},
      {7, 5, 51, 51, 51, "kr_analyze2tFreqData: DC_excl_bins <0 or >50 not allowed"},
      {7, 5, 0, -1, 51, "kr_analyze2tFreqData: fund_excl_bins <0 or >50 not allowed"},
      {7, 5, 0, 0, 51, "kr_analyze2tFreqData: harm_excl_bins <0 or >50 not allowed"},
  };
  for (const auto& c : cases) {
    TFFT::TFreqData2tAnalysisResults r(7, 5, kN);
    // A marker value: a refused call must leave the results as they were.
    r.SNR = 12.0;
    try {
      bool spread = true;
      kr_analyze2tFreqData(&s.windowed, &r, c.harmonics, c.imd, s.ones.data(), s.ones.data(), c.dc, c.fund, c.harm, kN,
                           &spread);
      ADD_FAILURE() << c.text;
    } catch (const FFTException& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
    }
    EXPECT_EQ(r.SNR, 12.0);
  }
}

TEST(TwoTone, LevelSpreadOfSevenDecibelsIsFlagged) {
  const struct {
    double spread;
    bool flagged;
  } cases[] = {{0.0, false}, {6.9, false}, {7.0, true}, {12.0, true}};
  for (const auto& c : cases) {
    const double a = amplitudeOf(-1.0);
    // Amplitudes multiply where decibels add: a spread of 12 puts the second tone at -13 dB. The
    // flag is expected from 7.0 on, but not yet at 6.9.
    const Spectrum s(codes(kN, 12, {{300, a}, {340, a * amplitudeOf(-c.spread)}}, false));
    TFFT::TFreqData2tAnalysisResults r(7, 3, kN);
    EXPECT_EQ(s.analyse(r), c.flagged) << c.spread;
  }
}

TEST(TwoTone, ToneOneIsTheLowerFrequencyWhicheverIsLouder) {
  const double loud = amplitudeOf(-1.0);
  const double quiet = amplitudeOf(-10.0);
  TFFT::TFreqData2tAnalysisResults louderBelow(7, 3, kN), louderAbove(7, 3, kN);
  Spectrum(codes(kN, 12, {{300, loud}, {340, quiet}}, false, 0.2)).analyse(louderBelow);
  Spectrum(codes(kN, 12, {{300, quiet}, {340, loud}}, false, 0.2)).analyse(louderAbove);
  for (const auto* r : {&louderBelow, &louderAbove}) {
    EXPECT_EQ(r->Tone1Peak.Bin, 300);
    EXPECT_EQ(r->Tone2Peak.Bin, 340);
    // The tones sit exactly on bins, so the refined frequency must come back as the whole number.
    EXPECT_DOUBLE_EQ(r->Tone1.Bin, 300.0);
    EXPECT_DOUBLE_EQ(r->Tone2.Bin, 340.0);
  }
  EXPECT_NEAR(louderBelow.Tone1.Level, -1.0, 0.01);
  EXPECT_NEAR(louderBelow.Tone2.Level, -10.0, 0.01);
  EXPECT_NEAR(louderAbove.Tone1.Level, -10.0, 0.01);
  EXPECT_NEAR(louderAbove.Tone2.Level, -1.0, 0.01);
  // The peak levels travel with their bins.
  EXPECT_NEAR(louderBelow.Tone1Peak.Level, -1.0, 0.01);
  EXPECT_NEAR(louderAbove.Tone1Peak.Level, -10.0, 0.01);
  EXPECT_NEAR(louderAbove.Tone2Peak.Level, -1.0, 0.01);
  EXPECT_NEAR(louderBelow.SNR, louderAbove.SNR, 0.5);
}

TEST(TwoTone, IntermodulationProductsAtTheirFrequencies) {
  const double a = amplitudeOf(-7.0);
  const Spectrum s(codes(kN, 12, {{300, a}, {340, a}, {260, amplitudeOf(-80)}, {640, amplitudeOf(-90)}}, false));
  TFFT::TFreqData2tAnalysisResults r(7, 3, kN);
  s.analyse(r);
  // With tones at 300 and 340, the first row is sum and difference; the second is 2*300+340,
  // 300+2*340, 2*300-340 and 2*340-300.
  const int bins[2][4] = {{640, 40}, {940, 980, 260, 380}};
  for (int row = 0; row < 2; ++row)
    for (int e = 0; e < 2 * (row + 1); ++e) {
      EXPECT_EQ(r.PeakIMD[row][e].Bin, bins[row][e]) << row << " " << e;
      EXPECT_DOUBLE_EQ(r.IntegratedIMD[row][e].Bin, bins[row][e]);
    }
  EXPECT_NEAR(r.IntegratedIMD[1][2].Level, -80.0, 0.1);
  EXPECT_NEAR(r.PeakIMD[0][0].Level, -90.0, 0.1);
  // Products add as powers: -80 dB and -90 dB give 1.1e-8, about -79.6 dB.
  EXPECT_NEAR(r.IMD, 10.0 * std::log10(1e-8 + 1e-9), 0.1);
  // An intermodulation product still counts as a spur.
  EXPECT_EQ(r.PeakSpur.Bin, 260);
}

TEST(TwoTone, NoHigherOrderMeansNoProducts) {
  const Spectrum s(codes(kN, 12, {{300, 0.4}, {340, 0.4}}, true));
  TFFT::TFreqData2tAnalysisResults r(7, 1, kN);
  s.analyse(r, 7, 1);
  EXPECT_TRUE(r.PeakIMD.empty());
  // With no products to add up, the level is a finite floor, not minus infinity.
  EXPECT_NEAR(r.IMD, -313.07, 0.01);
}

TEST(TwoTone, ToneTooCloseToDcFailsTheRefinement) {
  const Spectrum s(codes(kN, 12, {{2, 0.4}, {340, 0.4}}, true));
  TFFT::TFreqData2tAnalysisResults r(7, 3, kN);
  try {
    // The narrow exclusions keep bin 2 available as a tone; the default of 10 bins around DC would
    // cover it.
    s.analyse(r, 7, 3, 0, 1, 1);
    FAIL();
  } catch (const FFTIndexException& e) {
    EXPECT_STREQ(e.what(), "kr_analyze2tFreqData: Frequency Interpolation Failed, fundamental found too close to DC");
  }
}

} // namespace
