#include "kr5/siggen/SigGenException.h"
#include "kr5/siggen/TSampledWaveformGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr double L = 0.8912509381337456; // -1 dBFS
constexpr double Fs = 1e8;

struct Case {
  int type;
  bool raises;
  const char* message;
};

TEST(TSampledWaveformGenerator, HalfTheSamplingRateIsRefusedByEveryShapeButDCAndPhaseNoise) {
  const Case cases[] = {
      {TSampledWaveformGenerator::wtDC, false, ""},
      {TSampledWaveformGenerator::wtSine, true,
       "generateSine: Frequency value (50,000,000.00) not supported at specified sampling rate (100,000,000.00)"},
      {TSampledWaveformGenerator::wtSinePhaseNoise, false, ""},
      {TSampledWaveformGenerator::wtSquare, true, "generateSquare: Frequency value not supported"},
      {TSampledWaveformGenerator::wtTriangle, true, "generate: Frequency value not supported"},
      {TSampledWaveformGenerator::wtSawtoothUp, true, "generate: Frequency value not supported"},
      {TSampledWaveformGenerator::wtSawtoothDown, true, "generate: Frequency value not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TSampledWaveformGenerator g(64, 1);
    try {
      g.setWaveformParameters(true, c.type, Fs, 50e6, 0.0, -1.0);
      EXPECT_FALSE(c.raises);
    } catch (const SigGenException& e) {
      EXPECT_TRUE(c.raises);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(TSampledWaveformGenerator, AFrequencyAboveNyquistIsItsAlias) {
  TSampledWaveformGenerator high(256, 1), alias(256, 1);
  high.setWaveformParameters(true, TSampledWaveformGenerator::wtSine, Fs, 70e6, 0.3, -1.0);
  alias.setWaveformParameters(true, TSampledWaveformGenerator::wtSine, Fs, 30e6, 0.3, -1.0);
  for (int n = 0; n < 256; ++n)
    ASSERT_NEAR(high.buffer()[n], alias.buffer()[n], 1e-12) << n;
  EXPECT_NEAR(alias.buffer()[0], L * std::cos(0.3), 1e-15);
}

// The sine is stepped by rotation between exact anchors: over a long block it
// stays within rounding of the cosine of each sample's own phase. A slow tone
// keeps the phases small, so their own rounding does not hide a drift.
TEST(TSampledWaveformGenerator, ALongSineStaysOnTheCosineOfEachSample) {
  constexpr int N = 1 << 20;
  TSampledWaveformGenerator g(N, 1);
  g.setWaveformParameters(true, TSampledWaveformGenerator::wtSine, Fs, 1234.5, 1.1, -1.0);
  // The frequency as the generator folds it into the first Nyquist zone.
  const double r = 0.5 - std::fabs(0.5 - 1234.5 / Fs);
  long double worst = 0.0L;
  for (int n = 0; n < N; ++n) {
    const long double phase = 2.0L * 3.14159265358979323846L * r * n + 1.1L;
    worst = std::max(worst, std::fabs(g.buffer()[n] - static_cast<long double>(L) * std::cos(phase)));
  }
  EXPECT_LT(worst, 1e-13L);
}

TEST(TSampledWaveformGenerator, AnUnknownShapeRaisesAndKeepsTheBuffer) {
  TSampledWaveformGenerator g(16, 1);
  g.setWaveformParameters(true, TSampledWaveformGenerator::wtDC, Fs, 1e6, 0.0, -1.0);
  EXPECT_THROW(g.setWaveformParameters(true, 7, Fs, 1e6, 0.0, -1.0), SigGenException);
  for (int n = 0; n < 16; ++n)
    EXPECT_DOUBLE_EQ(g.buffer()[n], L);
}

TEST(TSampledWaveformGenerator, ARateThatIsNotPositiveIsRefused) {
  for (const double rate : {0.0, -1e6}) {
    TSampledWaveformGenerator g(16, 1);
    EXPECT_THROW(g.setWaveformParameters(true, TSampledWaveformGenerator::wtSine, rate, 1e6, 0.0, -1.0),
                 SigGenException);
    EXPECT_EQ(g.buffer()[3], 0.0);
  }
}

TEST(TSampledWaveformGenerator, SawtoothsRunOncePerPeriodFromZero) {
  for (const bool rising : {false, true}) {
    SCOPED_TRACE(rising);
    TSampledWaveformGenerator g(32, 1);
    const double sign = rising ? 1.0 : -1.0;
    g.setWaveformParameters(
        true, rising ? TSampledWaveformGenerator::wtSawtoothUp : TSampledWaveformGenerator::wtSawtoothDown, 16.0, 1.0,
        0.0, -1.0);
    for (int n = 0; n < 8; ++n)
      EXPECT_NEAR(g.buffer()[n], sign * n * L / 8, 1e-12) << n;
    EXPECT_NEAR(g.buffer()[9], -sign * 7 * L / 8, 1e-12);
    EXPECT_NEAR(g.buffer()[16], 0.0, 1e-12);
  }
}

// Switched off, with noise or without, a generator is silent: it holds no
// samples at all (its bank adds none), keeps the length set while it is off,
// and switched on again makes a whole block of that length.
TEST(TSampledWaveformGenerator, DisabledWithNoiseIsSilent) {
  for (const bool wasOn : {false, true}) {
    SCOPED_TRACE(wasOn ? "switched off after a block" : "never on");
    TSampledWaveformGenerator g(64, 1);
    g.setNoiseParameters(true, 10.0, 10.0, 0.02);
    if (wasOn)
      g.setWaveformParameters(true, TSampledWaveformGenerator::wtSine, Fs, 1e6, 0.0, 0.0);
    g.setWaveformParameters(false, TSampledWaveformGenerator::wtSine, Fs, 1e6, 0.0, 0.0);
    EXPECT_EQ(g.samplesHeld(), 0);
    EXPECT_EQ(g.buffer(), nullptr);
    EXPECT_EQ(g.bufferSize(), 64);
    g.setBufferSize(128);
    EXPECT_EQ(g.samplesHeld(), 0);
    g.setNoiseParameters(false, 10.0, 10.0, 0.02);
    g.setWaveformParameters(true, TSampledWaveformGenerator::wtDC, Fs, 1e6, 0.0, -1.0);
    ASSERT_EQ(g.samplesHeld(), 128);
    for (int n = 0; n < 128; ++n)
      EXPECT_DOUBLE_EQ(g.buffer()[n], L) << n;
  }
}

TEST(TSampledWaveformGenerator, ThermalNoiseHasTheDeviationOfItsSNR) {
  constexpr int N = 1 << 20;
  TSampledWaveformGenerator g(N, 12345);
  g.setNoiseParameters(true, 40.0, 100.0, 0.02);
  g.setWaveformParameters(true, TSampledWaveformGenerator::wtDC, Fs, 0.0, 0.0, -200.0);
  const double* x = g.buffer();
  const double mean = std::accumulate(x, x + N, 0.0) / N;
  double sq = 0.0, fourth = 0.0;
  for (int n = 0; n < N; ++n) {
    const double d = (x[n] - mean) * (x[n] - mean);
    sq += d;
    fourth += d * d;
  }
  const double sigma = std::pow(10.0, -40.0 / 20) / std::sqrt(2.0);
  EXPECT_NEAR(mean - std::pow(10.0, -200.0 / 20), 0.0, 0.01 * sigma);
  EXPECT_NEAR(std::sqrt(sq / N), sigma, 0.01 * sigma);
  // Gaussian, not merely of the right spread: a normal law's kurtosis is 3.
  EXPECT_NEAR(fourth / N / ((sq / N) * (sq / N)), 3.0, 0.05);
}

// A large block is made in parts, each with its own noise: every quarter of
// a noisy sine carries the noise's deviation around the clean sine, and no
// quarter repeats another's noise.
TEST(TSampledWaveformGenerator, EveryQuarterOfALargeNoisySineCarriesItsOwnNoise) {
  constexpr int N = 1 << 20;
  constexpr int Quarter = N / 4;
  TSampledWaveformGenerator noisy(N, 3), clean(N, 3);
  noisy.setNoiseParameters(true, 40.0, 100.0, 0.02);
  noisy.setWaveformParameters(true, TSampledWaveformGenerator::wtSine, Fs, 1.23e6, 0.4, -1.0);
  clean.setWaveformParameters(true, TSampledWaveformGenerator::wtSine, Fs, 1.23e6, 0.4, -1.0);
  const double sigma = std::pow(10.0, -40.0 / 20) / std::sqrt(2.0);
  std::vector<double> residual(N);
  for (int n = 0; n < N; ++n)
    residual[n] = noisy.buffer()[n] - clean.buffer()[n];
  for (int q = 0; q < 4; ++q) {
    SCOPED_TRACE(q);
    const double* r = residual.data() + q * Quarter;
    const double sq = std::inner_product(r, r + Quarter, r, 0.0);
    EXPECT_NEAR(std::sqrt(sq / Quarter), sigma, 0.02 * sigma);
    if (q > 0) {
      const double* previous = r - Quarter;
      const double cross = std::inner_product(r, r + Quarter, previous, 0.0);
      EXPECT_LT(std::fabs(cross / sq), 5.0 / std::sqrt(double(Quarter)));
    }
  }
}

TEST(TSampledWaveformGenerator, EachRegenerationDrawsNewNoise) {
  TSampledWaveformGenerator g(64, 7);
  g.setWaveformParameters(true, TSampledWaveformGenerator::wtDC, Fs, 0.0, 0.0, -1.0);
  g.setNoiseParameters(true, 40.0, 100.0, 0.02);
  const double first = g.buffer()[5];
  g.updateWaveform();
  EXPECT_NE(g.buffer()[5], first);
}

// A start sets the waveform and then the noise: unchanged noise does not make
// the block a second time, changed noise does.
TEST(TSampledWaveformGenerator, OnlyChangedNoiseRegenerates) {
  TSampledWaveformGenerator g(64, 7);
  g.setNoiseParameters(true, 40.0, 100.0, 0.02);
  g.setWaveformParameters(true, TSampledWaveformGenerator::wtDC, Fs, 0.0, 0.0, -1.0);
  const std::vector<double> block(g.buffer(), g.buffer() + 64);
  g.setNoiseParameters(true, 40.0, 100.0, 0.02);
  EXPECT_EQ(std::vector<double>(g.buffer(), g.buffer() + 64), block);
  g.setNoiseParameters(false, 40.0, 100.0, 0.02);
  EXPECT_DOUBLE_EQ(g.buffer()[5], std::pow(10.0, -1.0 / 20));
}

TEST(TSampledWaveformGenerator, CoherentFrequencyIsTheNearestBin) {
  EXPECT_DOUBLE_EQ(TSampledWaveformGenerator::coherentFrequency(1e6, 1e8, 1024), 976562.5);
  EXPECT_DOUBLE_EQ(TSampledWaveformGenerator::coherentFrequency(30e6, 1e8, 1000), 30e6);
}

} // namespace
