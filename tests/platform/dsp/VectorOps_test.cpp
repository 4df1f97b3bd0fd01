#include "platform/dsp/VectorOps.h"

#include "platform/dsp/BlockParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(VectorOps, ExtremesTakeTheLowestIndexAmongEqualValues) {
  const std::vector<double> x{1.0, 5.0, -2.0, 5.0, -2.0};
  EXPECT_EQ(kr::vecMax(x.data(), 5).index, 1);
  EXPECT_EQ(kr::vecMax(x.data(), 5).value, 5.0);
  EXPECT_EQ(kr::vecMin(x.data(), 5).index, 2);
  EXPECT_EQ(kr::vecMin(x.data(), 5).value, -2.0);
  EXPECT_EQ(kr::vecMax(x.data(), 0).index, -1);
}

TEST(VectorOps, ComplexProductsAndMagnitudes) {
  const std::vector<kr::Complex> a{{1.0, 2.0}, {3.0, -4.0}};
  const std::vector<kr::Complex> b{{0.0, 1.0}, {2.0, 0.0}};
  std::vector<kr::Complex> p(2);
  kr::vecMulComplex(a.data(), b.data(), p.data(), 2);
  EXPECT_EQ(p[0], kr::Complex(-2.0, 1.0));
  EXPECT_EQ(p[1], kr::Complex(6.0, -8.0));
  std::vector<double> m(2);
  kr::vecMagnitude(a.data() + 1, m.data(), 1);
  EXPECT_DOUBLE_EQ(m[0], 5.0);
}

TEST(VectorOps, ArithmeticWorksInPlace) {
  std::vector<double> x{1.0, 4.0, 9.0};
  kr::vecSqrt(x.data(), x.data(), 3);
  kr::vecMulScalar(x.data(), 2.0, x.data(), 3);
  kr::vecAddScalar(x.data(), 1.0, x.data(), 3);
  kr::vecMul(x.data(), x.data(), x.data(), 3);
  EXPECT_EQ(x, (std::vector<double>{9.0, 25.0, 49.0}));
  kr::vecAdd(x.data(), x.data(), x.data(), 3);
  EXPECT_EQ(x, (std::vector<double>{18.0, 50.0, 98.0}));
}

} // namespace

namespace {

// Both roundings of a level stay within a few units in the last place of
// the library's logarithm over the whole range of normal numbers.
TEST(VectorOps, LevelsMatchTheLibrarysLogarithm) {
  std::vector<double> x;
  for (double v = 1e-300; v < 1e300; v *= 1.7)
    x.push_back(v);
  for (double v : {1.0, 0.999999, 1.000001, 2.0, 0.5, 1.4142135623730951, 3.0})
    x.push_back(v);
  for (const bool fused : {false, true})
    for (const double v : x)
      ASSERT_NEAR(kr::spectrumLevel(v, {0.0, 2.0, fused}), 2.0 * std::log(v),
                  4e-15 * std::max(1.0, std::abs(std::log(v))))
          << v << (fused ? " fused" : "");
}

TEST(VectorOps, LevelsAreNaNOutsideTheirDomain) {
  for (const bool fused : {false, true}) {
    for (const double v :
         {0.0, -1.0, std::numeric_limits<double>::infinity(), 1e-310, std::numeric_limits<double>::quiet_NaN()})
      EXPECT_TRUE(std::isnan(kr::spectrumLevel(v, {0.0, 1.0, fused}))) << v;
    EXPECT_NEAR(kr::spectrumLevel(1.0, {0.0, 1.0, fused}), 0.0, 1e-16);
    // The offset is added before the logarithm: ln(0 + e) = 1.
    EXPECT_NEAR(kr::spectrumLevel(0.0, {std::exp(1.0), 1.0, fused}), 1.0, 1e-15);
  }
}

// The levels of the program's two spectra, bit for bit, the same on every
// processor: a block's of 65,536 points, rounded fused, and an average's,
// rounded one by one, as they have always been shown.
TEST(VectorOps, LevelsAreThoseTheProgramHasAlwaysShown) {
  const kr::LevelScale block{1e-6 / 65536 + 2.2204e-16, 20.0 / std::log(10.0), true};
  const kr::LevelScale average{2.2204e-16, 20.0 / std::log(10.0), false};
  const struct {
    double magnitude;
    std::uint64_t blockLevel, averageLevel;
  } cases[] = {
      {0.0, 0xc06b0a8b09530f9fULL, 0xc07391245ac4eda4ULL},
      {1e-12, 0xc06af8e6568fc208ULL, 0xc06dfff033d9ad01ULL},
      {3.0517578125e-05, 0xc05693c690439e4dULL, 0xc05693c6a27ad196ULL},
      {0.0123456789, 0xc04315b8be84955dULL, 0xc04315b8be9ba33aULL},
      {0.5, 0xc018151824c2caacULL, 0xc018151824c75879ULL},
      {0.70710678118654757, 0xc008151824c0e7c4ULL, 0xc008151824c75873ULL},
      {1.0, 0x3de2373ded5f7aa5ULL, 0x3ce2b1ecd94a1930ULL},
      {1.9999999999999998, 0x4018151824c87bf1ULL, 0x4018151824c7587dULL},
      {123.456, 0x4044ea456fbbc3c1ULL, 0x4044ea456fbbc32aULL},
  };
  const auto bits = [](double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits(kr::spectrumLevel(c.magnitude, block)), c.blockLevel) << c.magnitude;
    EXPECT_EQ(bits(kr::spectrumLevel(c.magnitude, average)), c.averageLevel) << c.magnitude;
  }
}

TEST(VectorOps, OffsetWindowWithTheSumAndExtremesOfTheSource) {
  // Lengths with and without elements after the last block of four, odd and
  // even (the middle of the window in every lane), and the extremes placed in
  // every lane and in the tail; the window given by its lower half and read
  // mirrored above it.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 16, 19, 22, 31}) {
    for (int at = 0; at < n; ++at) {
      std::vector<double> src(n), half(n / 2 + 1), w(n), dst(n + 1, -1.0);
      for (std::size_t i = 0; i < half.size(); ++i)
        half[i] = 0.5 + 0.125 * static_cast<double>(i * i);
      for (int i = 0; i < n; ++i) {
        src[i] = 100.0 + (i * 7 % 5);
        w[i] = half[i <= n / 2 ? i : n - i];
      }
      src[at] = 1000.0;
      src[n - 1 - at] = at == n - 1 - at ? src[at] : -3.0;
      const kr::SumAndExtremes r = kr::vecOffsetWindow(src.data(), -2.0, half.data(), dst.data(), n);
      EXPECT_EQ(dst[n], -1.0) << n;
      double sums[4] = {0.0, 0.0, 0.0, 0.0};
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(dst[i], (src[i] - 2.0) * w[i]) << n << " element " << i;
        sums[i < n - n % 4 ? i % 4 : 0] += src[i];
      }
      EXPECT_EQ(r.sum, (sums[0] + sums[1]) + (sums[2] + sums[3])) << n;
      EXPECT_EQ(r.largest, *std::max_element(src.begin(), src.end())) << n << " at " << at;
      EXPECT_EQ(r.smallest, *std::min_element(src.begin(), src.end())) << n << " at " << at;
    }
  }
  const kr::SumAndExtremes none = kr::vecOffsetWindow(nullptr, 1.0, nullptr, nullptr, 0);
  EXPECT_EQ(none.sum, 0.0);
  EXPECT_EQ(none.largest, 0.0);
}

TEST(VectorOps, SpectrumMagnitudesOfTheOneSidedBins) {
  // Lengths that leave no, one and several blocks for the vector loops, and
  // both a Nyquist bin (even n) and none (odd n). The arrays hold the
  // one-sided bins only, and nothing past them is written.
  for (int n : {1, 2, 3, 4, 5, 8, 9, 11, 13, 14, 16, 17}) {
    const int bins = n / 2 + 1;
    std::vector<kr::Complex> X(bins);
    for (int k = 0; k < bins; ++k)
      X[k] = kr::Complex(0.5 * k - 1.0, k % 3 == 0 ? 0.0 : 0.25 * k);
    std::vector<double> M(bins + 1, -1.0);
    const kr::NumberRange r = kr::vecSpectrumMagnitudes(X.data(), 3.0, M.data(), n, 1);
    for (int k = 0; k < bins; ++k)
      EXPECT_DOUBLE_EQ(M[k], std::abs(X[k]) * 3.0) << n << " bin " << k;
    EXPECT_EQ(M[bins], -1.0) << n;
    EXPECT_EQ(r.smallest, *std::min_element(M.begin(), M.end() - 1)) << n;
    EXPECT_EQ(r.largest, *std::max_element(M.begin(), M.end() - 1)) << n;
  }
}

TEST(VectorOps, SpectrumMagnitudesOverTheWholeRange) {
  // Whichever vector width the processor allows, every magnitude whose
  // square is a normal number is exact.
  std::vector<double> values;
  for (double v = 1e-150; v < 1e150; v *= 1.3)
    values.push_back(v);
  const int n = 2 * static_cast<int>(values.size());
  std::vector<kr::Complex> X(n);
  for (size_t k = 0; k < values.size(); ++k)
    X[k] = kr::Complex(0.0, -values[k]);
  std::vector<double> M(n);
  kr::vecSpectrumMagnitudes(X.data(), 1.0, M.data(), n);
  for (size_t k = 0; k < values.size(); ++k)
    ASSERT_EQ(M[k], values[k]);
}

// The conversion of a block: moved by the offset and capped, NaN giving the
// cap; the range is that of the source, NaN passed over but noted, and the
// range alone is the same. In parts or whole, every element comes out the
// same.
TEST(VectorOps, OffsetCappedWithTheRangeOfTheSource) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (int n : {1, 3, 4, 5, 8, 9, 17, 33, 100}) {
    for (int parts : {1, 2, 3}) {
      for (int at = 0; at < n; at += 3) {
        std::vector<double> src(n), dst(n + 1, -7.0);
        for (int i = 0; i < n; ++i)
          src[i] = -40.0 + 11.0 * (i % 9);
        src[at] = at % 2 ? -kInf : 500.0;
        src[n - 1 - at] = kNaN;
        const kr::NumberRange r = kr::vecOffsetCapped(src.data(), 32.0, 60.0, dst.data(), n, parts);
        double smallest = kInf, largest = -kInf;
        for (int i = 0; i < n; ++i) {
          const double moved = src[i] + 32.0;
          EXPECT_EQ(dst[i], moved < 60.0 ? moved : 60.0) << n << " element " << i;
          if (!std::isnan(src[i])) {
            smallest = std::min(smallest, src[i]);
            largest = std::max(largest, src[i]);
          }
        }
        EXPECT_EQ(dst[n], -7.0) << n;
        EXPECT_EQ(r.smallest, smallest) << n << " at " << at;
        EXPECT_EQ(r.largest, largest) << n << " at " << at;
        EXPECT_TRUE(r.anyNaN) << n;
        const kr::NumberRange measured = kr::vecRange(src.data(), n, parts);
        EXPECT_EQ(measured.smallest, smallest) << n << " at " << at;
        EXPECT_EQ(measured.largest, largest) << n << " at " << at;
        EXPECT_TRUE(measured.anyNaN) << n;
      }
    }
  }
  const std::vector<double> none{kNaN, kNaN};
  std::vector<double> out(2);
  const kr::NumberRange empty = kr::vecOffsetCapped(none.data(), 1.0, 2.0, out.data(), 2);
  EXPECT_EQ(empty.smallest, kInf);
  EXPECT_EQ(empty.largest, -kInf);
  EXPECT_EQ(out, (std::vector<double>{2.0, 2.0}));
}

// A long spectrum's magnitudes are taken on several threads: every
// magnitude is the one a single pass takes, bit for bit, and the range found
// on the way is that of the magnitudes, a NaN passed over and noted.
TEST(VectorOps, SpectrumMagnitudesInPartsAreThoseOfOnePassWithTheirRange) {
  for (int n : {16, 40, 1001, 4096}) {
    const int bins = n / 2 + 1;
    std::vector<kr::Complex> X(bins);
    for (int k = 0; k < bins; ++k)
      X[k] = kr::Complex(std::sin(0.37 * k) * (k % 7 + 1), std::cos(1.3 * k) * 1e-3 * k);
    X[bins / 2] = kr::Complex(std::numeric_limits<double>::quiet_NaN(), 0.0);
    std::vector<double> M(bins);
    const kr::NumberRange whole = kr::vecSpectrumMagnitudes(X.data(), 0.5, M.data(), n);
    double smallest = std::numeric_limits<double>::infinity();
    double largest = -smallest;
    for (double m : M) {
      if (!std::isnan(m)) {
        smallest = std::min(smallest, m);
        largest = std::max(largest, m);
      }
    }
    EXPECT_EQ(whole.smallest, smallest) << n;
    EXPECT_EQ(whole.largest, largest) << n;
    EXPECT_TRUE(whole.anyNaN) << n;
    for (int parts : {2, 3, 4}) {
      std::vector<double> m(bins);
      const kr::NumberRange r = kr::vecSpectrumMagnitudes(X.data(), 0.5, m.data(), n, parts);
      for (int k = 0; k < bins; ++k)
        ASSERT_EQ(std::memcmp(&m[k], &M[k], sizeof(double)), 0) << n << " parts " << parts << " bin " << k;
      EXPECT_EQ(r.smallest, whole.smallest) << n << " parts " << parts;
      EXPECT_EQ(r.largest, whole.largest) << n << " parts " << parts;
      EXPECT_TRUE(r.anyNaN) << n << " parts " << parts;
    }
  }
}

// The first largest magnitude from a bin on, found in the magnitudes' own
// pass, lane by lane and part by part: the bin a plain search finds, the
// magnitudes those of the pass without it, for long and odd lengths, parts
// that end inside a vector, a search that starts inside one, and the largest
// value repeated (the first one wins) on either side of a part's end.
TEST(VectorOps, LargestMagnitudeFoundInThePassIsTheFirstLargest) {
  struct Case {
    int n;
    int from;
    int repeatAt; // a later bin given the largest value too; -1: none
  };
  const Case cases[] = {{16, 0, -1},        {16, 9, -1},         {1001, 3, 400},      {1001, 501, -1},
                        {1001, 600, -1},    {4096, 5, 2048},     {4096, 5, 9},        {4096, 5, 12},
                        {262144, 1, 65537}, {262144, 6, 131071}, {262143, 11, 99999}, {262144, 131072, -1}};
  for (const Case& c : cases) {
    const int bins = c.n / 2 + 1;
    std::vector<kr::Complex> X(bins);
    for (int k = 0; k < bins; ++k)
      X[k] = kr::Complex(std::sin(0.37 * k) * (k % 7 + 1), std::cos(1.3 * k) * 1e-3 * k);
    const int top = std::min(std::max(c.from, 0) + 3, bins - 1);
    X[top] = kr::Complex(30.0, 40.0);
    if (c.repeatAt >= 0)
      X[c.repeatAt] = kr::Complex(-40.0, 30.0);
    std::vector<double> plain(bins);
    kr::vecSpectrumMagnitudes(X.data(), 0.5, plain.data(), c.n);
    kr::Extremum want;
    for (int k = std::max(c.from, 0); k < bins; ++k)
      if (want.index < 0 || plain[k] > want.value)
        want = {k, plain[k]};
    for (const int parts : {1, 2, 3, 4, 7}) {
      SCOPED_TRACE("n " + std::to_string(c.n) + " from " + std::to_string(c.from) + " parts " + std::to_string(parts));
      std::vector<double> m(bins);
      kr::LargestFrom largest{c.from, {}};
      const kr::NumberRange r = kr::vecSpectrumMagnitudes(X.data(), 0.5, m.data(), c.n, parts, &largest);
      ASSERT_EQ(std::memcmp(m.data(), plain.data(), sizeof(double) * bins), 0);
      EXPECT_FALSE(r.anyNaN);
      EXPECT_EQ(largest.found.index, want.index);
      EXPECT_EQ(largest.found.value, want.value);
    }
  }
}

// A long block is windowed on several threads: the windowed values and the
// extremes are those of one pass; each part sums into four sums of its own,
// added part after part, so the sum is the same from run to run.
TEST(VectorOps, OffsetWindowInPartsSumsPartAfterPart) {
  for (int n : {64, 101, 1000, 4099}) {
    std::vector<double> src(n), half(n / 2 + 1);
    for (int i = 0; i < n; ++i)
      src[i] = 2048.0 + 1000.0 * std::sin(0.01 * i * i) + 0.001 * i;
    for (std::size_t i = 0; i < half.size(); ++i)
      half[i] = 0.5 - 0.5 * std::cos(0.1 * static_cast<double>(i));
    std::vector<double> whole(n);
    const kr::SumAndExtremes one = kr::vecOffsetWindow(src.data(), -2048.0, half.data(), whole.data(), n);
    for (int parts : {2, 3, 4}) {
      std::vector<double> dst(n);
      const kr::SumAndExtremes r = kr::vecOffsetWindow(src.data(), -2048.0, half.data(), dst.data(), n, parts);
      EXPECT_EQ(dst, whole) << n << " parts " << parts;
      EXPECT_EQ(r.smallest, one.smallest) << n;
      EXPECT_EQ(r.largest, one.largest) << n;
      double sums[4] = {0.0, 0.0, 0.0, 0.0};
      for (int p = 0; p < parts; ++p) {
        const int begin = kr::partBegin(n, parts, p);
        const int end = kr::partBegin(n, parts, p + 1);
        double own[4] = {0.0, 0.0, 0.0, 0.0};
        for (int i = begin; i < end; ++i)
          own[i < end - (end - begin) % 4 ? (i - begin) % 4 : 0] += src[i];
        for (int lane = 0; lane < 4; ++lane)
          sums[lane] += own[lane];
      }
      EXPECT_EQ(r.sum, (sums[0] + sums[1]) + (sums[2] + sums[3])) << n << " parts " << parts;
    }
  }
}

} // namespace

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One read that measures a block and windows its codes gives, element for
// element and figure for figure, what measuring, converting and windowing
// apart give, bit for bit (zeros of either sign, NaN and infinities among
// the values), however many parts it runs in, short parts included.
TEST(VectorOps, WindowCodesInOneReadAreThoseOfTheSeparatePasses) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Special {
    const char* name;
    std::vector<double> values; // placed at the block's start, middle and end
    double middle = 2048.0;     // of the codes around them
  };
  const Special specials[] = {
      {"plain codes", {}},
      {"zeros of both signs", {0.0, -0.0, -0.0, 0.0}},
      {"NaN and infinities", {kNaN, kInf, -kInf}},
      {"negative codes", {-2048.0, -1.0}},
      {"two's-complement codes", {}, 0.0},
      {"two's-complement codes and a NaN", {kNaN, -5.0}, 0.0},
  };
  for (const Special& special : specials) {
    for (int n : {1, 3, 8, 9, 31, 64, 101, 1000, 4099}) {
      std::vector<double> src(static_cast<std::size_t>(n)), half(static_cast<std::size_t>(n / 2 + 1));
      for (int i = 0; i < n; ++i)
        src[i] = std::round(special.middle + 1000.0 * std::sin(0.01 * i * i));
      for (std::size_t i = 0; i < half.size(); ++i)
        half[i] = 0.5 - 0.5 * std::cos(0.1 * static_cast<double>(i));
      for (std::size_t k = 0; k < special.values.size(); ++k)
        for (int at : {0, n / 2, n - 1})
          src[static_cast<std::size_t>((at + static_cast<int>(k)) % n)] = special.values[k];
      // Not moved, moved and written, moved as read alone.
      for (int move : {0, 1, 2}) {
        const bool lifted = move > 0;
        for (int parts : {1, 2, 3, 4, 7, 40}) {
          SCOPED_TRACE(testing::Message()
                       << special.name << ", " << n << " values, " << parts << " parts, move " << move);
          std::vector<double> codes(src), windowed(n), converted(n), oneRead(n);
          const kr::NumberRange range = lifted ? kr::vecOffsetCapped(src.data(), 2048.0, 4095.0, codes.data(), n, parts)
                                               : kr::vecRange(src.data(), n, parts);
          const kr::SumAndExtremes apart =
              kr::vecOffsetWindow(codes.data(), -2048.0, half.data(), windowed.data(), n, parts);
          const kr::CappedOffset lift{2048.0, 4095.0, move == 1 ? converted.data() : nullptr};
          const kr::WindowedCodes read = kr::vecWindowCodes(src.data(), lifted ? &lift : nullptr,
                                                            {-2048.0, half.data(), oneRead.data()}, n, parts);
          for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(sameBits(oneRead[i], windowed[i])) << "element " << i;
            ASSERT_TRUE(move != 1 || sameBits(converted[i], codes[i])) << "element " << i;
          }
          EXPECT_TRUE(sameBits(read.range.smallest, range.smallest));
          EXPECT_TRUE(sameBits(read.range.largest, range.largest));
          EXPECT_EQ(read.range.anyNaN, range.anyNaN);
          // Which NaN a sum of a NaN and opposite infinities comes to depends
          // on which operand of each addition the compiler puts first (an
          // optimised build's differs); nothing reads more of it than NaN.
          EXPECT_TRUE(std::isnan(apart.sum) ? std::isnan(read.codes.sum) : sameBits(read.codes.sum, apart.sum));
          EXPECT_TRUE(sameBits(read.codes.smallest, apart.smallest));
          EXPECT_TRUE(sameBits(read.codes.largest, apart.largest));
        }
      }
    }
  }
  const kr::WindowedCodes none = kr::vecWindowCodes(nullptr, nullptr, {}, 0);
  EXPECT_EQ(none.range.smallest, kInf);
  EXPECT_EQ(none.codes.sum, 0.0);
}

} // namespace
