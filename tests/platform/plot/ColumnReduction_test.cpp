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

// Values reduced through a map that never decreases keep the very points,
// and give the very values, of the mapped values reduced: over columns of
// several widths, with nulls, and a map steep enough to tell a wrong pick.
TEST(ColumnReduction, ValuesThroughAMapKeepThePointsOfTheMappedValues) {
  const TraceValueMap map = [](double v) { return 20.0 * std::log10(v + 1e-9); };
  std::vector<double> x, values, mapped;
  for (int i = 0; i < 5'000; ++i) {
    x.push_back(i);
    const double v = i % 997 == 0 ? Null : std::abs(std::sin(i * 0.37)) * (1 + i % 13);
    values.push_back(v);
    mapped.push_back(map(v));
  }
  for (const double width : {1.0, 3.0, 40.0, 1'000.0}) {
    SCOPED_TRACE(width);
    const auto columnEnd = [width](double key) { return (std::floor(key / width) + 1) * width; };
    QVector<QCPGraphData> throughMap, ofMapped;
    ReduceToColumns(x, values, columnEnd, throughMap, map);
    ReduceToColumns(x, mapped, columnEnd, ofMapped);
    ASSERT_EQ(throughMap.size(), ofMapped.size());
    for (qsizetype i = 0; i < ofMapped.size(); ++i) {
      EXPECT_EQ(throughMap[i].key, ofMapped[i].key) << i;
      const double a = throughMap[i].value, b = ofMapped[i].value;
      EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << i;
    }
  }
}

} // namespace
