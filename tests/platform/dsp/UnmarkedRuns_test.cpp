#include "platform/dsp/UnmarkedRuns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Each run's squares are added as written, product by product: a fused
// multiply-add would round once where the sum rounds twice, which one run's
// sum shows. Values over many decades, so that the roundings tell.
TEST(UnmarkedRuns, EachRunsSquaresAreRoundedOneByOne) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> exponent(-40, 0);
  const std::vector<std::uint8_t> mask(9, 0);
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<double> v(9);
    for (double& x : v)
      x = std::ldexp(mantissa(random), exponent(random));
    const kr::UnmarkedRunSquares r = kr::vecUnmarkedRunSquares(v.data(), mask.data(), 1, 9);
    ASSERT_EQ(r.runs, 1);
    for (int j = 0; j < 4; ++j) {
      const double a = v[1 + j] * v[1 + j];
      const double b = v[5 + j] * v[5 + j];
      ASSERT_EQ(r.sums[j], a + b) << "trial " << trial << " lane " << j;
    }
  }
}

// Runs with a marked element are left out; the last elements short of a run
// too. The first largest of the runs' elements wins a tie, also between lanes
// and between the two halves of a run.
TEST(UnmarkedRuns, RunsWithAMarkAreLeftOutAndTheFirstLargestWins) {
  const struct {
    int end;
    std::vector<int> marked;
    std::vector<int> largestAt; // elements given the largest value, in any order
    int want;
    int runs;
  } cases[] = {
      {41, {}, {30, 12}, 12, 5},   // two runs apart
      {41, {}, {14, 10}, 10, 5},   // one run, the later half first in index
      {41, {}, {11, 7}, 7, 5},     // the same lane of two runs
      {41, {12}, {12, 30}, 30, 4}, // the first one in a marked run
      {41, {}, {40}, 40, 5},       // the last run's last element
      {45, {}, {41, 33}, 33, 5},   // past the last whole run: not a run's element
      {41, {1, 9, 17, 25, 33}, {}, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("end " + std::to_string(c.end) + " want " + std::to_string(c.want));
    std::vector<double> v(c.end + 8);
    for (std::size_t k = 0; k < v.size(); ++k)
      v[k] = 1.0 / (1.0 + static_cast<double>(k)); // decreasing: element 1 leads unless beaten
    for (const int k : c.largestAt)
      v[k] = 5.0;
    std::vector<std::uint8_t> mask(v.size(), 0);
    for (const int k : c.marked)
      mask[k] = 1;
    const kr::UnmarkedRunSquares r = kr::vecUnmarkedRunSquares(v.data(), mask.data(), 1, c.end);
    EXPECT_EQ(r.runs, c.runs);
    EXPECT_EQ(r.largest.index, c.want);
    EXPECT_FALSE(r.anyNaN);
  }
}

TEST(UnmarkedRuns, ANaNAmongTheRunsIsReported) {
  std::vector<double> v(33, 1.0);
  const std::vector<std::uint8_t> mask(33, 0);
  v[20] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(kr::vecUnmarkedRunSquares(v.data(), mask.data(), 1, 33).anyNaN);
  EXPECT_FALSE(kr::vecUnmarkedRunSquares(v.data(), mask.data(), 1, 17).anyNaN);
}

} // namespace
