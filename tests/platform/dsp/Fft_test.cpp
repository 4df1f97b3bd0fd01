/*
 * Compares the transforms with results obtained another way: a direct sum over the definition, the
 * plain sum of a block for bin 0, and a round trip through the inverse. The lengths mix powers of
 * two, odd numbers and primes, and some arrays are shifted by one double to change their
 * alignment. Transforms report refusal by their result, so it is checked before the spectrum is
 * read.
 */
#include "platform/dsp/Fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sums n terms for each of n bins, so it suits only short blocks. Nothing is scaled: {1, 2} gives
// 3 and -1. The angle is multiplied from the left in double, so k * m is never formed as an int.
std::vector<kr::Complex> naiveDft(const std::vector<double>& x) {
  const int n = static_cast<int>(x.size());
  std::vector<kr::Complex> X(n);
  for (int k = 0; k < n; ++k)
    for (int m = 0; m < n; ++m)
      X[k] += x[m] * std::polar(1.0, -2.0 * std::numbers::pi * k * m / n);
  return X;
}

std::vector<double> randomBlock(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> x(n);
  for (double& v : x)
    v = dist(gen);
  return x;
}

// The first spectrum sets how many bins are compared, so b must hold at least that many.
void expectNear(const std::vector<kr::Complex>& a, const kr::Complex* b, double tolerance) {
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_NEAR(a[k].real(), b[k].real(), tolerance) << "bin " << k;
    EXPECT_NEAR(a[k].imag(), b[k].imag(), tolerance) << "bin " << k;
  }
}

TEST(Fft, ConstantBlockGivesNTimesTheValueAtDcForAnyLength) {
  for (int n : {1024, 1000, 1}) {
    std::vector<double> x(n, 0.75);
    std::vector<kr::Complex> X(n);
    ASSERT_TRUE(kr::realForward(x.data(), X.data(), n));
    EXPECT_NEAR(X[0].real(), n * 0.75, 1e-9) << n;
    for (int k = 1; k < n; ++k)
      ASSERT_NEAR(std::abs(X[k]), 0.0, 1e-9) << n << " bin " << k;
  }
}

TEST(Fft, MatchesTheDefinitionWithTheUpperHalfExpanded) {
  for (int n : {2, 7, 12, 64, 97}) {
    const auto x = randomBlock(n, n);
    // All n bins are expected, not just the lower half: for n = 7, bins 4 to 6 are the conjugates
    // of bins 3 to 1.
    std::vector<kr::Complex> X(n);
    ASSERT_TRUE(kr::realForward(x.data(), X.data(), n));
    expectNear(naiveDft(x), X.data(), 1e-9);
  }
}

TEST(Fft, UnalignedArraysGiveTheSameSpectrum) {
  const int n = 256;
  const auto x = randomBlock(n, 3);
  std::vector<double> shiftedIn(n + 1);
  std::copy(x.begin(), x.end(), shiftedIn.begin() + 1);
  std::vector<kr::Complex> aligned(n);
  std::vector<double> shiftedOut(2 * n + 1);
  // Relies on a complex number being laid out as two doubles, real part first. The extra element
  // in the storage makes room for the shift.
  auto* out = reinterpret_cast<kr::Complex*>(shiftedOut.data() + 1);
  ASSERT_TRUE(kr::realForward(x.data(), aligned.data(), n));
  ASSERT_TRUE(kr::realForward(shiftedIn.data() + 1, out, n));
  expectNear(aligned, out, 1e-12);
}

TEST(Fft, InPlaceHalfMatchesTheDefinitionOnAlignedAndUnalignedArrays) {
  for (int n : {2, 7, 12, 64, 97}) {
    for (int shift : {0, 1}) {
      SCOPED_TRACE(std::to_string(n) + (shift ? " unaligned" : " aligned"));
      const auto x = randomBlock(n, n);
      // The bins need more room than the input: 7 values become 4 bins, or 8 doubles, and 12
      // become 14.
      std::vector<double> storage(2 * (n / 2 + 1) + shift);
      std::copy(x.begin(), x.end(), storage.begin() + shift);
      auto* X = reinterpret_cast<kr::Complex*>(storage.data() + shift);
      ASSERT_TRUE(kr::realForwardHalfInPlace(X, n));
      auto expected = naiveDft(x);
      // Without this cut the comparison would read past the half spectrum's storage.
      expected.resize(n / 2 + 1);
      expectNear(expected, X, 1e-9);
    }
  }
}

// Neither direction divides by n, so at n = 16 a value of 0.5 comes back as 8.
TEST(Fft, ComplexInverseUndoesTheForwardTransformTimesN) {
  for (int n : {16, 15}) {
    const auto x = randomBlock(n, 11);
    std::vector<kr::Complex> X(n), back(n);
    ASSERT_TRUE(kr::realForward(x.data(), X.data(), n));
    ASSERT_TRUE(kr::complexInverse(X.data(), back.data(), n));
    for (int m = 0; m < n; ++m) {
      EXPECT_NEAR(back[m].real(), n * x[m], 1e-9);
      EXPECT_NEAR(back[m].imag(), 0.0, 1e-9);
    }
  }
}

TEST(Fft, RefusesEmptyLengths) {
  double x = 0.0;
  kr::Complex X;
  EXPECT_FALSE(kr::realForward(&x, &X, 0));
  // The output points just past X, so the refusal must come before anything is written.
  EXPECT_FALSE(kr::complexInverse(&X, &X + 1, -4));
}

TEST(Fft, ThreadsMakingPlansAtOnceGetCorrectTransforms) {
  // Every thread asks for the same fresh lengths, so plans are made while
  // other threads look them up and run them.
  std::vector<std::thread> threads;
  // Each thread counts in its own element and the vector never grows, so no lock is needed. The
  // counts are read only after the joins.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &failures] {
      for (int n = 300; n < 340; ++n) {
        // The seed differs by thread, so a transform run on another thread's data would show in
        // the sum.
        const auto x = randomBlock(n, n + t);
        std::vector<kr::Complex> X(n);
        if (!kr::realForward(x.data(), X.data(), n)) {
          ++failures[t];
          continue;
        }
        double sum = 0.0;
        for (double v : x)
          sum += v;
        if (std::abs(X[0].real() - sum) > 1e-9)
          ++failures[t];
      }
    });
  }
  for (auto& th : threads)
    th.join();
  for (int f : failures)
    EXPECT_EQ(f, 0);
}

} // namespace
