#include "platform/plot/ColumnReduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace kr;

namespace {

constexpr double Null = std::numeric_limits<double>::quiet_NaN();

// All points at X 0, 1, 2 … in one pixel column: what the column keeps, by X.
TEST(ColumnReduction, AColumnKeepsEdgesExtremesAndOneNullPerGap) {
  struct Case {
    const char* what;
    std::vector<double> values;
    std::vector<double> keptX;
  };
  const Case cases[] = {
      {"one point", {5}, {0}},
      {"first, lowest, highest, last", {3, 1, 4, 9, 2, 6}, {0, 1, 3, 5}},
      {"highest before lowest keeps its order", {3, 9, 4, 1, 6}, {0, 1, 3, 4}},
      {"extremes at the edges are not doubled", {1, 4, 3, 9}, {0, 3}},
      {"a null splits the runs", {2, 8, Null, 7, 1}, {0, 1, 2, 3, 4}},
      {"a row of nulls is one", {2, Null, Null, Null, 5}, {0, 1, 4}},
      {"a null first and last", {Null, 4, 6, Null}, {0, 1, 2, 3}},
      {"nulls only", {Null, Null}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<QCPGraphData> points;
    for (std::size_t i = 0; i < c.values.size(); ++i)
      points.emplace_back(static_cast<double>(i), c.values[i]);
    QVector<QCPGraphData> out;
    ReduceToColumns(
        points, [](double) { return 1e9; }, out);
    std::vector<double> keptX;
    for (const QCPGraphData& point : out) {
      keptX.push_back(point.key);
      const double expected = c.values[static_cast<std::size_t>(point.key)];
      EXPECT_TRUE(point.value == expected || (std::isnan(point.value) && std::isnan(expected)));
    }
    EXPECT_EQ(keptX, c.keptX);
  }
}

} // namespace
