#include "kr5/analysis/ToneAnalysisSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace tone_analysis;

namespace {

// The scans' definitions, bin by bin: the first largest value, and the
// mirror-weighted sums with a missing weight array taken as ones.
TExtremum largestByBin(const std::vector<double>& m, const double* in, const std::vector<std::uint8_t>& marks) {
  TExtremum e;
  for (int k = 0; k < static_cast<int>(marks.size()); ++k) {
    const double v = marks[k] ? 0.0 : m[k] * (in ? in[k] : 1.0);
    if (k == 0 || v > e.Value)
      e = {k, v};
  }
  return e;
}

BinSums sumsByBin(const std::vector<double>& m, int n, const std::vector<std::uint8_t>& marks, const double* ex,
                  const double* in) {
  BinSums s;
  for (int k = 0; k < static_cast<int>(marks.size()); ++k) {
    const double w = mirrorWeight(k, n);
    const double inc = in ? in[k] : 1.0;
    const bool signal = marks[k] & (kDC | kTone);
    const bool distortion = marks[k] & (kHarmonic | kIntermod);
    const double nd = signal ? 0.0 : (ex ? ex[k] : 1.0) * inc;
    const double a = m[k];
    if (k == 0 || a * nd > s.spur) {
      s.spurBin = k;
      s.spur = a * nd;
    }
    s.harmonicSquares += (marks[k] & kHarmonic) ? w * a * a * inc * inc : 0.0;
    s.intermodSquares += (marks[k] & kIntermod) ? w * a * a * inc * inc : 0.0;
    s.distortionSquares += distortion ? w * a * a * inc * inc : 0.0;
    s.noiseSquares += distortion ? 0.0 : w * a * a * nd * nd;
    s.noiseBins += distortion ? 0.0 : w * nd;
    s.ndSquares += w * a * a * nd * nd;
    s.ndBins += w * nd;
    s.included += w * inc;
  }
  return s;
}

// A spectrum of n bins whose largest noise value appears twice, once where
// the scans take eight unmarked bins at a time and once in a marked run, with
// marks that start and end inside runs of eight.
struct Case {
  int n;
  int repeatedAt; // a later bin that repeats the largest value
};

struct Fixture {
  explicit Fixture(const Case& c)
      : n(c.n), magnitude(c.n / 2 + 1), marks(magnitude.size(), 0), exclusion(marks.size(), 1.0),
        inclusion(marks.size(), 1.0) {
    std::mt19937 random(c.n);
    std::uniform_real_distribution<double> noise(0.0, 1e-3);
    for (double& m : magnitude)
      m = noise(random);
    const int h = c.n / 2;
    markBand(marks, 0, 3, kDC);
    markBand(marks, 21, 27, kTone);
    markBand(marks, 42, 44, kHarmonic);
    markBand(marks, h - 2, h, kIntermod);
    magnitude[13] = 0.5; // the largest unmarked bin, in an unmarked run
    magnitude[c.repeatedAt] = 0.5;
    magnitude[24] = 0.9; // inside the tone's band: never a spur nor the next tone
    exclusion[30] = 0.0;
    inclusion[31] = 0.0;
    inclusion[43] = 0.0;
  }
  int n;
  std::vector<double> magnitude;
  std::vector<std::uint8_t> marks;
  std::vector<double> exclusion, inclusion;
};

void expectSums(const BinSums& got, const BinSums& want) {
  EXPECT_EQ(got.spurBin, want.spurBin);
  EXPECT_EQ(got.spur, want.spur);
  EXPECT_NEAR(got.harmonicSquares, want.harmonicSquares, 1e-12 * want.harmonicSquares);
  EXPECT_NEAR(got.intermodSquares, want.intermodSquares, 1e-12 * want.intermodSquares);
  EXPECT_NEAR(got.distortionSquares, want.distortionSquares, 1e-12 * want.distortionSquares);
  EXPECT_NEAR(got.noiseSquares, want.noiseSquares, 1e-12 * want.noiseSquares);
  EXPECT_NEAR(got.ndSquares, want.ndSquares, 1e-12 * want.ndSquares);
  EXPECT_EQ(got.noiseBins, want.noiseBins);
  EXPECT_EQ(got.ndBins, want.ndBins);
  EXPECT_EQ(got.included, want.included);
}

TEST(ToneBinScans, RunsOfUnmarkedBinsGiveTheBinByBinFigures) {
  // Even and odd lengths (with and without a Nyquist bin), the repeat in an
  // unmarked run, in a marked one and in the bins after the last whole run;
  // a long block summed in stretches, with a band across two of them and the
  // repeat in a later one.
  const Case cases[] = {{256, 100}, {255, 100}, {256, 43}, {250, 122}, {1 << 20, 400000}};
  for (const Case& c : cases) {
    Fixture f(c);
    markBand(f.marks, 32760, 32780, kHarmonic);
    for (const bool weighted : {false, true}) {
      SCOPED_TRACE("n " + std::to_string(c.n) + " repeat " + std::to_string(c.repeatedAt) +
                   (weighted ? " weighted" : " unweighted"));
      const double* ex = weighted ? f.exclusion.data() : nullptr;
      const double* in = weighted ? f.inclusion.data() : nullptr;
      const TExtremum largest = largestUnmarked(f.magnitude, in, f.marks);
      const TExtremum want = largestByBin(f.magnitude, in, f.marks);
      EXPECT_EQ(largest.Index, 13);
      EXPECT_EQ(largest.Index, want.Index);
      EXPECT_EQ(largest.Value, want.Value);
      // Searched in parts side by side, the first largest bin still wins.
      for (const int parts : {2, 3, 4, 40}) {
        const TExtremum inParts = largestUnmarked(f.magnitude, in, f.marks, parts);
        EXPECT_EQ(inParts.Index, want.Index) << parts << " parts";
        EXPECT_EQ(inParts.Value, want.Value) << parts << " parts";
      }
      expectSums(sumBins(f.magnitude, f.n, f.marks, ex, in), sumsByBin(f.magnitude, f.n, f.marks, ex, in));
      expectSums(sumBins(f.magnitude, f.n, f.marks, ex, nullptr), sumsByBin(f.magnitude, f.n, f.marks, ex, nullptr));
      expectSums(sumBins(f.magnitude, f.n, f.marks, nullptr, in), sumsByBin(f.magnitude, f.n, f.marks, nullptr, in));
    }
  }
}

// The same to the last bit, NaN for NaN.
void expectSameSums(const BinSums& got, const BinSums& want) {
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  EXPECT_EQ(got.spurBin, want.spurBin);
  EXPECT_PRED2(same, got.spur, want.spur);
  EXPECT_PRED2(same, got.noiseSquares, want.noiseSquares);
  EXPECT_PRED2(same, got.ndSquares, want.ndSquares);
  EXPECT_PRED2(same, got.harmonicSquares, want.harmonicSquares);
  EXPECT_PRED2(same, got.intermodSquares, want.intermodSquares);
  EXPECT_PRED2(same, got.distortionSquares, want.distortionSquares);
  EXPECT_EQ(got.noiseBins, want.noiseBins);
  EXPECT_EQ(got.ndBins, want.ndBins);
  EXPECT_EQ(got.included, want.included);
}

// Weights of one take the bin-order scan, no weights the runs' vector pass:
// both give every figure to the last bit, for long blocks and odd ones, a
// spur repeated in an unmarked run, in a marked one or in the bins after the
// last run, and a NaN among the runs.
TEST(ToneBinScans, WeightsOfOneAndNoWeightsAgreeExactly) {
  struct Exact {
    Case c;
    int nanAt; // -1: none
  };
  const Exact cases[] = {{{1000, 300}, -1},      {{1000, 43}, -1},     {{1001, 498}, -1},  {{262144, 9}, -1},
                         {{262144, 131071}, -1}, {{262143, 5000}, -1}, {{1000, 300}, 200}, {{1000, 300}, 12}};
  for (const Exact& e : cases) {
    SCOPED_TRACE("n " + std::to_string(e.c.n) + " repeat " + std::to_string(e.c.repeatedAt) + " NaN at " +
                 std::to_string(e.nanAt));
    Fixture f(e.c);
    // Noise over three decades, as a spectrum's: the squares' roundings
    // then tell one way of summing them from another.
    std::mt19937 random(e.c.n + 1);
    std::uniform_real_distribution<double> decades(-3.0, 0.0);
    for (double& m : f.magnitude)
      if (m < 1e-3)
        m *= std::pow(10.0, decades(random));
    if (e.nanAt >= 0)
      f.magnitude[e.nanAt] = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> ones(f.marks.size(), 1.0);
    expectSameSums(sumBins(f.magnitude, f.n, f.marks, nullptr, nullptr),
                   sumBins(f.magnitude, f.n, f.marks, ones.data(), ones.data()));
    EXPECT_EQ(largestUnmarked(f.magnitude, ones.data(), f.marks).Index,
              largestUnmarked(f.magnitude, nullptr, f.marks).Index);
  }
}

} // namespace
