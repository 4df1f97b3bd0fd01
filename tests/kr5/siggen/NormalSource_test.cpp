#include "kr5/siggen/NormalSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<double> deviates(std::uint64_t seed, std::size_t n) {
  NormalSource source(seed);
  std::vector<double> out(n, 0.0);
  source.addTo(out.data(), n, 1.0);
  return out;
}

double normalBelow(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// Every stretch of the law, from the centre through the layers' wedges to
// the tail beyond the base layer (3.65), holds its share of the draws.
TEST(NormalSource, EachStretchOfTheLineHoldsTheNormalLawsShare) {
  constexpr std::size_t N = std::size_t{1} << 22;
  const std::vector<double> z = deviates(99, N);
  const double edges[] = {-1e9, -4.0, -3.65, -3.0, -2.0, -1.0, -0.5, -0.1, 0.0, 0.1,
                          0.5,  1.0,  2.0,   3.0,  3.65, 4.0,  1e9};
  constexpr std::size_t kBins = std::size(edges) - 1;
  std::vector<double> counts(kBins, 0.0);
  for (const double x : z)
    for (std::size_t b = 0; b < kBins; ++b)
      if (x >= edges[b] && x < edges[b + 1])
        counts[b] += 1.0;
  for (std::size_t b = 0; b < kBins; ++b) {
    SCOPED_TRACE(testing::Message() << "[" << edges[b] << ", " << edges[b + 1] << ")");
    const double p = normalBelow(edges[b + 1]) - normalBelow(edges[b]);
    // Five binomial deviations; the farthest bins still expect over a
    // hundred draws.
    EXPECT_NEAR(counts[b] / N, p, 5.0 * std::sqrt(p * (1.0 - p) / N));
  }
}

TEST(NormalSource, ASeedGivesItsOwnStream) {
  EXPECT_EQ(deviates(5, 1000), deviates(5, 1000));
  const std::vector<double> a = deviates(5, 1 << 16), b = deviates(6, 1 << 16);
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (std::size_t n = 0; n < a.size(); ++n) {
    ab += a[n] * b[n];
    aa += a[n] * a[n];
    bb += b[n] * b[n];
  }
  // Uncorrelated: within five standard errors of zero.
  EXPECT_LT(std::fabs(ab / std::sqrt(aa * bb)), 5.0 / std::sqrt(a.size()));
}

TEST(NormalSource, AddsScaledDeviatesToWhatIsThere) {
  NormalSource plain(3), added(3);
  std::vector<double> zero(100, 0.0), base(100, 10.0);
  plain.addTo(zero.data(), zero.size(), 2.0);
  added.addTo(base.data(), base.size(), 2.0);
  for (std::size_t n = 0; n < 100; ++n)
    EXPECT_DOUBLE_EQ(base[n], 10.0 + zero[n]);
}

} // namespace
