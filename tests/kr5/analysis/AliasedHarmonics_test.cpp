#include "kr5/analysis/AliasedHarmonics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GetAliasedHarmonics, FoldsHarmonicsIntoTheFirstZone) {
  struct Case {
    double fs, fin;
    int count;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {100.0, 30.0, 5, {30, 40, 10, 20, 50}},
      {100.0, 130.0, 5, {30, 40, 10, 20, 50}}, // shifted down by one fs first
      {100.0, 130.0, 1, {30}},
      {100.0, 25.0, 4, {25, 50, 25, 0}}, // exactly fs/2 and 0 are not reflected
      {100.0, 30.0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fin);
    std::vector<double> aliased{-1.0}; // appended to, not replaced
    GetAliasedHarmonics(c.fs, c.fin, c.count, aliased);
    ASSERT_EQ(aliased.size(), c.expected.size() + 1);
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_DOUBLE_EQ(aliased[i + 1], c.expected[i]);
  }
}

} // namespace
