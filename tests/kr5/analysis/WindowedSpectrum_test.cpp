#include "kr5/analysis/WindowedSpectrum.h"

#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TWindowedDFTResults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Codes of a sine of the given amplitude (relative to full scale) centred on
// bin k0, around mid-scale.
std::vector<double> sineCodes(int n, int bits, double k0, double amplitude) {
  const double mid = std::ldexp(1.0, bits - 1);
  std::vector<double> s(n);
  for (int m = 0; m < n; ++m)
    s[m] = mid + amplitude * mid * std::sin(2.0 * std::numbers::pi * k0 * m / n);
  return s;
}

TEST(WindowedSpectrum, FullScaleOnBinSineReadsOneForEveryWindow) {
  const int n = 1024;
  const int bits = 16;
  const auto s = sineCodes(n, bits, 100, 1.0);
  for (int type = 0; type < kWindowTypeCount; ++type) {
    TFFT::TWindowedDFTResults r(n);
    ASSERT_EQ(kr_windowedDft(s.data(), &r, bits, type, n), 0);
    EXPECT_NEAR(r.Magnitude[100], 1.0, 1e-9) << kr_window_caption(type);
    EXPECT_NEAR(kr::spectrumLevel(r.Magnitude[100], r.Levels), 0.0, 1e-7) << kr_window_caption(type);
    EXPECT_EQ(r.WindowBinCount, kr_window_bin_count(type));
    EXPECT_EQ(r.WindowType, type);
  }
}

TEST(WindowedSpectrum, EveryBinFollowsTheWindowTransformAndScaling) {
  // The straightforward way: the window from the kernel, the offset-free
  // block times the window, the full transform, |X|·2/2^(bits−1) and dB.
  for (int n : {256, 255}) {
    for (int type = 0; type < kWindowTypeCount; ++type) {
      const int bits = 12;
      auto s = sineCodes(n, bits, 10.3, 0.7);
      s[17] += 3.0; // something in every bin
      std::vector<kr::Complex> kernel(n);
      double threshold = 0.0;
      int bins = 0;
      kr_window_kernel(type, &threshold, &bins, kernel.data(), n);
      std::vector<double> w(n), d(n);
      kr_idft(kernel.data(), w.data(), n);
      for (int m = 0; m < n; ++m)
        d[m] = (s[m] - 2048.0) * w[m];
      std::vector<kr::Complex> X(n);
      kr_dft(d.data(), X.data(), n);

      TFFT::TWindowedDFTResults r(n);
      kr_windowedDft(s.data(), &r, bits, type, n);
      ASSERT_EQ(r.Spectrum.size(), static_cast<std::size_t>(n / 2 + 1));
      ASSERT_EQ(r.Magnitude.size(), r.Spectrum.size());
      for (int k = 0; k <= n / 2; ++k) {
        SCOPED_TRACE(std::to_string(n) + " " + kr_window_caption(type) + " bin " + std::to_string(k));
        EXPECT_NEAR(std::abs(r.Spectrum[k] - X[k]), 0.0, 1e-9);
        const double magnitude = std::abs(X[k]) * 2.0 / 2048.0;
        EXPECT_NEAR(r.Magnitude[k], magnitude, 1e-12);
        // Far below full scale the transform's rounding (about 1e-16 of full
        // scale, and not the same for every way of transforming) sets the
        // level's precision.
        // Far below full scale the last bits of the window set the level's
        // precision: the analysis mirrors the window's lower half exactly,
        // where this inverse transform's upper half differs by rounding.
        EXPECT_NEAR(kr::spectrumLevel(r.Magnitude[k], r.Levels), kr_db20(magnitude + 1e-6 / n),
                    1e-9 + 1e-14 / magnitude);
      }
    }
  }
}

TEST(WindowedSpectrum, NoiseBandwidthRootOfRectangularAndHann) {
  const int n = 64;
  const std::vector<double> s(n, 2048.0);
  TFFT::TWindowedDFTResults r(n);
  kr_windowedDft(s.data(), &r, 12, fftwtRect, n);
  EXPECT_DOUBLE_EQ(r.NoiseBandwidthRoot, 1.0);
  kr_windowedDft(s.data(), &r, 12, fftwtHann, n);
  EXPECT_DOUBLE_EQ(r.NoiseBandwidthRoot, std::sqrt(1.5));
  EXPECT_DOUBLE_EQ(r.WindowKernel[1].real(), -0.5);
}

TEST(WindowedSpectrum, EmptyBinsStayFiniteAndMidScaleIsRemoved) {
  const int n = 65536;
  const std::vector<double> s(n, 2048.0);
  TFFT::TWindowedDFTResults r(n);
  kr_windowedDft(s.data(), &r, 12, fftwtBlackmanHarris, n);
  EXPECT_NEAR(kr::spectrumLevel(r.Magnitude[0], r.Levels), -216.33, 0.01);
  EXPECT_NEAR(kr::spectrumLevel(r.Magnitude[n / 2], r.Levels), -216.33, 0.01);
}

TEST(WindowedSpectrum, UnknownWindowGivesTheFloorEverywhere) {
  const int n = 32;
  const auto s = sineCodes(n, 12, 3, 0.5);
  TFFT::TWindowedDFTResults r(n);
  kr_windowedDft(s.data(), &r, 12, 12, n);
  EXPECT_EQ(r.Magnitude[3], 0.0);
  EXPECT_NEAR(kr::spectrumLevel(r.Magnitude[3], r.Levels), 20.0 * std::log10(1e-6 / n + 2.2204e-16), 1e-9);
  EXPECT_EQ(r.WindowBinCount, 10);
}

TEST(WindowedSpectrum, BlockShorterThanTheKernelIsRefused) {
  const int n = 20;
  const auto s = sineCodes(n, 12, 3, 0.5);
  TFFT::TWindowedDFTResults r(n);
  EXPECT_THROW(kr_windowedDft(s.data(), &r, 12, fftwtCos11Term, n), FFTException);
  EXPECT_NO_THROW(kr_windowedDft(s.data(), &r, 12, fftwtCos8Term, n));
}

TEST(WindowedSpectrum, ChangingTheWindowRebuildsIt) {
  const int n = 256;
  const auto s = sineCodes(n, 12, 10.5, 0.9); // between two bins: the window matters
  TFFT::TWindowedDFTResults reused(n);
  kr_windowedDft(s.data(), &reused, 12, fftwtHann, n);
  kr_windowedDft(s.data(), &reused, 12, fftwtFlattop, n);
  TFFT::TWindowedDFTResults fresh(n);
  kr_windowedDft(s.data(), &fresh, 12, fftwtFlattop, n);
  EXPECT_TRUE(std::ranges::equal(reused.Magnitude, fresh.Magnitude));
  EXPECT_EQ(reused.NoiseBandwidthRoot, fresh.NoiseBandwidthRoot);
}

// The check reads the sum and extremes the window's pass took; the fifth
// code of each block lies beyond the pass's groups of four.
TEST(TimeDataCheck, RaisesForImplausibleBlocks) {
  const struct {
    std::vector<double> block;
    const char* message;
  } cases[] = {
      {{0.0, 0.0, 0.0, 0.0, 0.0}, "kr_analyzeTimeData: sum(data) < 1, bogus data"},
      {{0.25, 0.25, 0.25, 0.0, 0.125}, "kr_analyzeTimeData: sum(data) < 1, bogus data"},
      {{2048.0, 4096.0, 0.0, 1.0, 2.0}, "kr_analyzeTimeData: number of bits is too small"},
      {{2048.0, 100.0, -1.0, 1.0, 2.0}, "kr_analyzeTimeData: number of bits is too small"},
      {{2048.0, 100.0, 1.0, 1.0, 4096.0}, "kr_analyzeTimeData: number of bits is too small"},
      {{2048.0, 100.0, 1.0, 1.0, -0.5}, "kr_analyzeTimeData: number of bits is too small"},
      {{0.0, 0.0, 0.0, 0.0, 1.0}, nullptr},
      {{2048.0, 4095.0, 0.0, 1.0, 3.0}, nullptr},
  };
  for (const auto& c : cases) {
    TFFT::TWindowedDFTResults r(5);
    kr_windowedDft(c.block.data(), &r, 12, fftwtRect, 5);
    if (c.message == nullptr) {
      EXPECT_NO_THROW(kr_checkTimeData(r.Codes, 12));
      continue;
    }
    try {
      kr_checkTimeData(r.Codes, 12);
      ADD_FAILURE() << c.message;
    } catch (const FFTException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

} // namespace
