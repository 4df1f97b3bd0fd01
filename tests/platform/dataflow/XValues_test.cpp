#include "platform/dataflow/XValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

using namespace kr;

namespace {

// The array an even run stands for, each value worked out on its own.
std::vector<double> arrayOf(std::size_t count, EvenSteps steps) {
  std::vector<double> values(count);
  for (std::size_t i = 0; i < count; ++i)
    values[i] = steps.First + static_cast<double>(i) * steps.Step;
  return values;
}

// An even run reads as the array of its values does, bit for bit, whole and
// in parts: a part's values are still worked out from the run's own first
// value, which a part starting at its own first value would round otherwise.
TEST(XValues, AnEvenRunReadsAsTheArrayOfItsValues) {
  const EvenSteps steps{0.3, 0.1};
  const std::vector<double> array = arrayOf(1001, steps);
  const XValues even = XValues::Even(array.size(), steps);
  ASSERT_EQ(even.size(), array.size());
  EXPECT_EQ(even, array);
  EXPECT_EQ(even.front(), 0.3);
  EXPECT_EQ(even.back(), array.back());
  EXPECT_TRUE(even.Steps().has_value());
  EXPECT_FALSE(XValues(array).Steps().has_value());

  const XSpan part = XSpan(even).subspan(333, 500);
  ASSERT_EQ(part.size(), 500u);
  bool roundsApart = false;
  for (std::size_t i = 0; i < part.size(); ++i) {
    ASSERT_EQ(part[i], array[333 + i]) << i;
    roundsApart =
        roundsApart || (steps.First + 333 * steps.Step) + static_cast<double>(i) * steps.Step != array[333 + i];
  }
  EXPECT_TRUE(roundsApart) << "the case must tell the two ways apart";
  EXPECT_TRUE(XValues::Even(0, steps).empty());
}

// The bounds are std::lower_bound's and std::upper_bound's, for arrays (with
// equal values) and for even runs, from any start.
TEST(XValues, BoundsAreThoseOfTheStandardSearch) {
  const std::vector<double> array{-1, 0, 0, 0, 2.5, 3, 7};
  const XValues even = XValues::Even(50, {-2.0, 0.25});
  const std::vector<double> evenArray = arrayOf(50, {-2.0, 0.25});
  for (const double x : {-5.0, -2.0, -1.0, 0.0, 0.1, 2.5, 7.0, 9.5, 100.0})
    for (const std::size_t from : {std::size_t{0}, std::size_t{2}, std::size_t{6}, std::size_t{60}}) {
      SCOPED_TRACE(testing::Message() << "x " << x << " from " << from);
      const auto lower = [&](const std::vector<double>& v) {
        const auto start = v.begin() + static_cast<std::ptrdiff_t>(std::min(from, v.size()));
        return static_cast<std::size_t>(std::lower_bound(start, v.end(), x) - v.begin());
      };
      const auto upper = [&](const std::vector<double>& v) {
        const auto start = v.begin() + static_cast<std::ptrdiff_t>(std::min(from, v.size()));
        return static_cast<std::size_t>(std::upper_bound(start, v.end(), x) - v.begin());
      };
      EXPECT_EQ(XSpan(array).LowerBound(x, from), lower(array));
      EXPECT_EQ(XSpan(array).UpperBound(x, from), upper(array));
      EXPECT_EQ(XSpan(even).LowerBound(x, from), lower(evenArray));
      EXPECT_EQ(XSpan(even).UpperBound(x, from), upper(evenArray));
    }
}

// Writing an even run makes its array first; copies keep what they were
// given. Sharing is told apart from holding equal values.
TEST(XValues, WritingMakesTheArrayAndCopiesKeepTheirValues) {
  const XValues even = XValues::Even(4, {1.0, 2.0});
  XValues written = even;
  EXPECT_TRUE(written.SharesWith(even));
  written.Writable()[0] = -1.0;
  EXPECT_EQ(written, (std::vector<double>{-1, 3, 5, 7}));
  EXPECT_FALSE(written.Steps().has_value());
  EXPECT_EQ(even, (std::vector<double>{1, 3, 5, 7}));
  EXPECT_TRUE(even.Steps().has_value());

  EXPECT_FALSE(even.SharesWith(XValues::Even(4, {1.0, 2.5})));
  EXPECT_FALSE(even.SharesWith(XValues::Even(5, {1.0, 2.0})));
  const XValues array{1, 3, 5, 7};
  EXPECT_EQ(even, array);
  EXPECT_FALSE(even.SharesWith(array));
  EXPECT_TRUE(XValues(array).SharesWith(array));
  EXPECT_FALSE(XValues(std::vector<double>{1, 3, 5, 7}).SharesWith(array));

  XValues pushed = XValues::Even(2, {0.0, 1.0});
  pushed.push_back(5.0);
  EXPECT_EQ(pushed, (std::vector<double>{0, 1, 5}));
  pushed.clear();
  EXPECT_TRUE(pushed.empty());
  EXPECT_FALSE(pushed.Steps().has_value());
}

} // namespace
