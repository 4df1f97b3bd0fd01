#include "kr5/analysis/BinWeights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Weights = std::vector<double>;

TEST(BinWeights, FollowEveryMaskInTurnThoughTheyAreKeptBetweenBlocks) {
  // Exclusion weights (a marked bin weighs 0) of a block of 8, mask after
  // mask: the same mask again, a mask changed in place, none, and a mask of
  // another length.
  BinWeights w(0.0, 1.0);
  std::vector<std::uint8_t> mask = {0, 1, 0, 0};
  const struct {
    const std::uint8_t* mask;
    int n;
    std::uint8_t setBin2;
    Weights values;
    bool allOnes;
  } steps[] = {
      {mask.data(), 8, 0, {1, 0, 1, 1, 1}, false}, {mask.data(), 8, 0, {1, 0, 1, 1, 1}, false},
      {mask.data(), 8, 1, {1, 0, 0, 1, 1}, false}, {nullptr, 8, 1, {1, 1, 1, 1, 1}, true},
      {mask.data(), 8, 1, {1, 0, 0, 1, 1}, false}, {mask.data(), 6, 1, {1, 0, 0, 0}, false},
  };
  for (const auto& step : steps) {
    mask[2] = step.setBin2;
    w.update(step.mask, step.n);
    EXPECT_EQ(w.values(), step.values);
    EXPECT_EQ(w.applied() == nullptr, step.allOnes);
  }
}

TEST(BinWeights, AMaskThatMarksNothingWeighsAsNone) {
  BinWeights exclusion(0.0, 1.0);
  BinWeights inclusion(1.0, 0.0);
  const std::vector<std::uint8_t> none(4, 0), all(4, 1);
  exclusion.update(none.data(), 8);
  inclusion.update(all.data(), 8);
  EXPECT_EQ(exclusion.applied(), nullptr);
  EXPECT_EQ(inclusion.applied(), nullptr);
  inclusion.update(none.data(), 8);
  ASSERT_NE(inclusion.applied(), nullptr);
  EXPECT_EQ(inclusion.values(), Weights(5, 0.0));
}

// A mask of one byte throughout is kept as that byte: a change in place at
// either end, or to another byte throughout, is still seen.
TEST(BinWeights, AUniformMaskChangedInPlaceIsSeen) {
  BinWeights w(0.0, 1.0);
  std::vector<std::uint8_t> mask(5, 0);
  const struct {
    int at; // the byte set before the update; -1: none
    std::uint8_t value;
    Weights values;
  } steps[] = {
      {-1, 0, {1, 1, 1, 1, 1, 1}}, {4, 1, {1, 1, 1, 1, 0, 0}}, {4, 0, {1, 1, 1, 1, 1, 1}},
      {0, 1, {0, 1, 1, 1, 1, 1}},  {0, 0, {1, 1, 1, 1, 1, 1}},
  };
  for (const auto& step : steps) {
    if (step.at >= 0)
      mask[static_cast<std::size_t>(step.at)] = step.value;
    w.update(mask.data(), 10);
    EXPECT_EQ(w.values(), step.values) << "byte " << step.at << " set to " << int(step.value);
  }
  std::fill(mask.begin(), mask.end(), 1);
  w.update(mask.data(), 10);
  EXPECT_EQ(w.values(), Weights(6, 0.0));
}

} // namespace
