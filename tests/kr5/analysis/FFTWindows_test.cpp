/*
 * Checks the window tables and the frequency-domain kernels built from them. A kernel holds its DC
 * term in bin 0 and its negative bins at the end of the block, and is scaled so that DC is 1. The
 * inverse DFT turns it into the time window, whose samples therefore sum to 1, which ties the two
 * forms together.
 */
#include "kr5/analysis/FFTWindows.h"

#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

TEST(FFTWindows, BinsPerWindowForEveryType) {
  // Indexed by type number; the loop runs to kWindowTypeCount, so a new type needs its entry here.
  const int expected[] = {0, 4, 2, 2, 5, 2, 3, 4, 5, 6, 8, 11};
  for (int type = 0; type < kWindowTypeCount; ++type)
    EXPECT_EQ(kr_window_bin_count(type), expected[type]) << type;
  // An unknown type gives 0, the same as type 0, so the count alone does not reveal a bad type.
  EXPECT_EQ(kr_window_bin_count(12), 0);
  EXPECT_EQ(kr_window_bin_count(-1), 0);
}

TEST(FFTWindows, CaptionsFollowTheListOrder) {
  EXPECT_STREQ(kr_window_caption(fftwtRect), "Rectangular");
  EXPECT_STREQ(kr_window_caption(fftwtBlackmanHarris), "Blackman Harris");
  EXPECT_STREQ(kr_window_caption(fftwtCos11Term), "Cosine 11 Term");
  EXPECT_STREQ(kr_window_caption(12), "");
}

TEST(FFTWindows, HannKernelAndItsTimeWindow) {
  const int n = 8;
  std::vector<kr::Complex> kernel(n);
  // Starts at a value the call must overwrite, since 0 is the expected result.
  double threshold = -1.0;
  int bins = -1;
  ASSERT_EQ(kr_window_kernel(fftwtHann, &threshold, &bins, kernel.data(), n), 0);
  // Bin 7 stands for bin -1, so both neighbours of DC carry -0.5.
  const double expected[] = {1.0, -0.5, 0, 0, 0, 0, 0, -0.5};
  for (int k = 0; k < n; ++k) {
    EXPECT_DOUBLE_EQ(kernel[k].real(), expected[k]) << k;
    EXPECT_EQ(kernel[k].imag(), 0.0);
  }
  EXPECT_EQ(threshold, 0.0);
  EXPECT_EQ(bins, 2);

  std::vector<double> w(n);
  kr_idft(kernel.data(), w.data(), n);
  double sum = 0.0;
  for (int m = 0; m < n; ++m) {
    // The two -0.5 terms add up to -cos: sample 0 is 0 and sample 4 is 2 / 8 = 0.25.
    EXPECT_NEAR(w[m], (1.0 - std::cos(2.0 * std::numbers::pi * m / n)) / n, 1e-15) << m;
    sum += w[m];
  }
  EXPECT_NEAR(sum, 1.0, 1e-15);
}

TEST(FFTWindows, FullFormCoefficientsAreHalved) {
  std::vector<kr::Complex> kernel(16);
  double threshold = 0.0;
  int bins = 0;
  kr_window_kernel(fftwtCos2Term, &threshold, &bins, kernel.data(), 16);
  // A cosine splits evenly between bins +1 and -1, so each gets half the ratio to the constant
  // term, about -0.4288.
  EXPECT_DOUBLE_EQ(kernel[1].real(), -0.5 * 0.4616446053292749 / 0.5383553946707251);
  EXPECT_DOUBLE_EQ(kernel[15].real(), kernel[1].real());
}

TEST(FFTWindows, EveryTimeWindowSumsToOne) {
  const int n = 64;
  for (int type = 0; type < kWindowTypeCount; ++type) {
    std::vector<kr::Complex> kernel(n);
    double threshold = 0.0;
    int bins = 0;
    kr_window_kernel(type, &threshold, &bins, kernel.data(), n);
    std::vector<double> w(n);
    kr_idft(kernel.data(), w.data(), n);
    EXPECT_NEAR(kr_sum(w.data(), n), 1.0, 1e-12) << type;
  }
}

TEST(FFTWindows, UnknownTypeWritesNothing) {
  // Filled with a value no kernel would leave, so that any write shows.
  std::vector<kr::Complex> kernel(8, kr::Complex(7.0, 7.0));
  double threshold = 3.0;
  int bins = 3;
  EXPECT_EQ(kr_window_kernel(12, &threshold, &bins, kernel.data(), 8), -1);
  EXPECT_EQ(threshold, 3.0);
  EXPECT_EQ(bins, 3);
  for (const auto& c : kernel)
    EXPECT_EQ(c, kr::Complex(7.0, 7.0));
}

TEST(FFTWindows, KernelLongerThanTheBlockIsRefused) {
  // The 11-term kernel reaches 10 bins either side of DC: 21 bins at least.
  std::vector<kr::Complex> kernel(21);
  double threshold = 0.0;
  int bins = 0;
  EXPECT_EQ(kr_window_kernel(fftwtCos11Term, &threshold, &bins, kernel.data(), 21), 0);
  EXPECT_THROW(kr_window_kernel(fftwtCos11Term, &threshold, &bins, kernel.data(), 20), FFTException);
  // The rectangular kernel is DC alone, so a block of one bin is enough.
  EXPECT_EQ(kr_window_kernel(fftwtRect, &threshold, &bins, kernel.data(), 1), 0);
}

} // namespace
