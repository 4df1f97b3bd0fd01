/*
 * Pins the numeric conventions of the FFT helper functions with small inputs worked out by hand.
 * The cases cover transform scaling, folding, decibels of zero, and the array helpers for
 * mirroring, masking, shifting and slicing. They call the functions on plain buffers with explicit
 * lengths and share no state, so they can run in any order. Failures are expected as FFTException,
 * in two cases with the exact message.
 */
#include "kr5/analysis/FFTFunctions.h"

#include "kr5/analysis/FFTException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(FFTFunctions, DftOfAConstantForPowerOfTwoAndOtherLengths) {
  for (int n : {1024, 1000, 1}) {
    std::vector<double> x(n, 3.0);
    std::vector<kr::Complex> X(n);
    kr_dft(x.data(), X.data(), n);
    // The forward transform is unscaled: bin 0 is the plain sum, 3072 for n = 1024. The inverse
    // must therefore divide by n to give 3 back.
    EXPECT_NEAR(X[0].real(), 3.0 * n, 1e-9) << n;
    std::vector<double> back(n);
    kr_idft(X.data(), back.data(), n);
    EXPECT_NEAR(back[n - 1], 3.0, 1e-12) << n;
  }
}

TEST(FFTFunctions, TransformOfNothingRaisesTheLogarithmMessage) {
  double x = 0.0;
  kr::Complex X;
  try {
    kr_dft(&x, &X, 0);
    FAIL();
  } catch (const FFTException& e) {
    EXPECT_STREQ(e.what(), "kr_log: argument is <= 0");
  }
}

TEST(FFTFunctions, Fold) {
  // 1.3 drops a whole period to 0.3, while 0.7 lies above half the period and reflects to 1 - 0.7
  // = 0.3. Exactly half stays.
  const struct { double x, expected; } cases[] = {{1.3, 0.3}, {0.7, 0.3}, {0.5, 0.5}, {2.0, 0.0}, {0.2, 0.2}};
  for (const auto& c : cases)
    EXPECT_NEAR(kr_fold(c.x, 1.0), c.expected, 1e-12) << c.x;
  EXPECT_NEAR(kr_fold(1100.0, 1024.0), 76.0, 1e-9);
  EXPECT_NEAR(kr_fold(600.0, 1024.0), 424.0, 1e-9);
}

TEST(FFTFunctions, DecibelsOfZeroStayFinite) {
  // Both odd values fit the double epsilon, about 2.22e-16, being added before the logarithm:
  // 20·log10(2.22e-16) is -313.07, and 1 reads a hair above 0 dB.
  EXPECT_NEAR(kr_db20(1.0), 1.93e-15, 1e-17);
  EXPECT_NEAR(kr_db20(0.0), -313.07, 0.01);
  EXPECT_NEAR(kr_db10(0.0), -156.54, 0.01);
}

TEST(FFTFunctions, ClampAndLogarithm) {
  EXPECT_EQ(kr_clamp(5, 0, 3), 3);
  EXPECT_EQ(kr_clamp(-1, 0, 3), 0);
  EXPECT_EQ(kr_clamp(2, 0, 3), 2);
  EXPECT_DOUBLE_EQ(kr_log(2.0, 1024.0), 10.0);
  EXPECT_THROW(kr_log(2.0, 0.0), FFTException);
  EXPECT_THROW(kr_log(2.0, -1.0), FFTException);
}

TEST(FFTFunctions, MirrorOfOddLengthLeavesTheMiddleEntry) {
  const std::vector<double> src{0, 1, 2, 3, 4, 5, 6};
  std::vector<double> dst(7, -1.0);
  kr_mirror(src.data(), dst.data(), 7);
  // With length 7, entries 1 and 2 are mirrored to 6 and 5. Index 4 would pair with 3 and is not
  // written, so it keeps the -1.
  EXPECT_EQ(dst, (std::vector<double>{0, 1, 2, 3, -1, 2, 1}));
  std::vector<double> even{0, 1, 2, 3, 4, 5, 6, 7};
  kr_mirror(even.data(), even.data(), 8);
  EXPECT_EQ(even, (std::vector<double>{0, 1, 2, 3, 4, 3, 2, 1}));
}

TEST(FFTFunctions, MaskedCopyChecksCapacityBeforeEveryElement) {
  const std::vector<kr::Complex> src{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
  std::vector<kr::Complex> dst(2);
  const std::vector<double> lastSelected{0, 1, 0, 1};
  EXPECT_NO_THROW(kr_get_where_mask(src.data(), lastSelected.data(), dst.data(), 4, 2));
  EXPECT_EQ(dst[0], kr::Complex(2, 0));
  EXPECT_EQ(dst[1], kr::Complex(4, 0));
  // Two entries fill the destination by index 1. The capacity check at index 2 then throws
  // although the mask selects nothing more, whereas the mask above passes because its last
  // selected entry is also the last of the source.
  const std::vector<double> notLast{1, 1, 0, 0};
  try {
    kr_get_where_mask(src.data(), notLast.data(), dst.data(), 4, 2);
    FAIL();
  } catch (const FFTException& e) {
    EXPECT_STREQ(e.what(), "kr_get_where_mask: allocated destination array too small");
  }
}

TEST(FFTFunctions, ExtremesSumsAndNorms) {
  const std::vector<double> x{3.0, -4.0, 3.0, -4.0};
  EXPECT_EQ(kr_max_index(x.data(), 4).Index, 0);
  EXPECT_EQ(kr_min_index(x.data(), 4).Index, 1);
  EXPECT_EQ(kr_sum(x.data(), 4), -2.0);
  EXPECT_EQ(kr_sum(x.data(), 0), 0.0);
  EXPECT_DOUBLE_EQ(kr_norm(x.data(), 4), std::sqrt(50.0));
  // Both bounds are included: entries 1 and 2 give sqrt(16 + 9) = 5.
  EXPECT_DOUBLE_EQ(kr_norm_range(x.data(), 1, 2), 5.0);
}

TEST(FFTFunctions, ShiftAndProjection) {
  std::vector<kr::Complex> v{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  kr_fftshift(v.data(), v.data(), 5);
  EXPECT_EQ(v[0], kr::Complex(2, 0));
  EXPECT_EQ(v[4], kr::Complex(1, 0));
  // 2 rows x 3 columns.
  const std::vector<kr::Complex> M{{1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {0, 3}};
  const std::vector<kr::Complex> w{{1, 0}, {0, 2}};
  std::vector<kr::Complex> out(3);
  kr_project(M.data(), w.data(), out.data(), 2, 3);
  EXPECT_EQ(out[0], kr::Complex(-1, 0)); // 1·1 + i·2i
  EXPECT_EQ(out[2], kr::Complex(-3, 0));
}

TEST(FFTFunctions, MasksFillsAndSlices) {
  const std::vector<kr::Complex> c{{3, 4}, {0, 0}, {0.5, 0}};
  std::vector<double> above(3);
  // The comparison is on magnitude and strict: |3+4i| = 5 passes, 0.5 against 0.5 does not.
  kr_where_above(0.5, c.data(), above.data(), 3);
  EXPECT_EQ(above, (std::vector<double>{1, 0, 0}));
  std::vector<double> zero(3);
  kr_where_zero(above.data(), zero.data(), 3);
  EXPECT_EQ(zero, (std::vector<double>{0, 1, 1}));
  std::vector<double> x(5, 0.0);
  // Fill and slice both include their last index: x becomes 0, 2, 2, 2, 0, and entries 2 to 4 are
  // 2, 2, 0.
  kr_fill_range(x.data(), 2.0, 1, 3);
  std::vector<double> s(3);
  kr_slice(x.data(), s.data(), 2, 4);
  EXPECT_EQ(s, (std::vector<double>{2, 2, 0}));
}

} // namespace
