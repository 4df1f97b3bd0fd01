#include "platform/plot/ColumnReducedGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

using namespace kr;

namespace {

constexpr std::size_t kPoints = 1'048'576;
constexpr double kGapFirst = 524'287.0;
constexpr double kGapLast = 524'289.0;

// The graph as it draws: the points of the visible range, one beyond each
// side as the component takes them, through the graph's reduction, from its
// own points or from the arrays it shares.
class DrawnGraph : public ColumnReducedGraph {
public:
  using ColumnReducedGraph::ColumnReducedGraph;
  QVector<QCPGraphData> Drawn() const {
    QVector<QCPGraphData> lines;
    if (Sharing()) {
      getSharedLineData(&lines);
      return lines;
    }
    const QCPRange range = keyAxis()->range();
    getOptimizedLineData(&lines, data()->findBegin(range.lower), data()->findEnd(range.upper));
    return lines;
  }
};

class ColumnReducedGraphZoom : public ::testing::Test {
protected:
  void SetUp() override {
    plot.resize(640, 480);
    graph = new DrawnGraph(plot.xAxis, plot.yAxis);
    auto x = std::make_shared<std::vector<double>>(kPoints);
    auto y = std::make_shared<std::vector<double>>(kPoints);
    QVector<QCPGraphData> all(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
      const double key = static_cast<double>(i);
      const bool null = key >= kGapFirst && key <= kGapLast;
      (*x)[i] = key;
      (*y)[i] = null ? std::numeric_limits<double>::quiet_NaN() : std::sin(key * 0.001);
      all[static_cast<qsizetype>(i)] = {key, (*y)[i]};
    }
    points.set(all, true);
    sharedX = std::move(x);
    sharedY = std::move(y);
    plot.replot(); // lays the axis rect out
  }
  // The graph draws a copy of the points of its own, or shares the arrays.
  void hold(bool shared) {
    if (shared) {
      graph->Share(sharedX, sharedY);
    } else {
      graph->Unshare();
      graph->data()->set(points);
    }
  }
  QCustomPlot plot;
  DrawnGraph* graph = nullptr;
  // The points as the component keeps them, to find the visible ones.
  QCPGraphDataContainer points;
  std::shared_ptr<const std::vector<double>> sharedX, sharedY;
};

// A null gap stays in what is drawn at every zoom, with the points on each
// side of it not joined; zoomed out, a few points a column are drawn and the
// extremes of the range stay; zoomed in, every point is drawn. The same
// holds whether the graph draws points of its own or shared arrays.
TEST_F(ColumnReducedGraphZoom, AGapStaysAtEveryZoomAndZoomingInShowsEveryPoint) {
  struct Zoom {
    const char* what;
    double lower, upper;
    bool reversed;
  };
  const double middle = kGapFirst;
  const Zoom zooms[] = {
      {"all", 0, kPoints - 1.0, false},
      {"all, reversed axis", 0, kPoints - 1.0, true},
      {"a half", middle - 262'144, middle + 262'144, false},
      {"a sixty-fourth", middle - 8'192, middle + 8'192, false},
      {"two points a column", middle - 500, middle + 800, false},
      {"every point", middle - 40, middle + 40, false},
  };
  for (const bool shared : {false, true})
    for (const Zoom& zoom : zooms) {
      SCOPED_TRACE(zoom.what);
      SCOPED_TRACE(shared ? "shared points" : "own points");
      hold(shared);
      plot.xAxis->setRangeReversed(zoom.reversed);
      plot.xAxis->setRange(zoom.lower, zoom.upper);
      const QVector<QCPGraphData> drawn = graph->Drawn();
      const auto begin = points.findBegin(zoom.lower);
      const auto end = points.findEnd(zoom.upper);
      const auto visible = end - begin;
      const auto isNull = [](const QCPGraphData& p) { return std::isnan(p.value); };
      const auto first = std::find_if(drawn.begin(), drawn.end(), isNull);
      const auto last = std::find_if(drawn.rbegin(), drawn.rend(), isNull).base() - 1;
      ASSERT_NE(first, drawn.end());
      ASSERT_NE(first, drawn.begin());
      ASSERT_NE(last + 1, drawn.end());
      EXPECT_LT((first - 1)->key, kGapFirst);
      EXPECT_GT((last + 1)->key, kGapLast);
      EXPECT_TRUE(std::all_of(first, last + 1, isNull));
      constexpr double kInf = std::numeric_limits<double>::infinity();
      double low = kInf, high = -kInf, drawnLow = kInf, drawnHigh = -kInf;
      for (auto it = begin; it != end; ++it)
        if (!std::isnan(it->value)) {
          low = std::min(low, it->value);
          high = std::max(high, it->value);
        }
      for (const QCPGraphData& p : drawn)
        if (!std::isnan(p.value)) {
          drawnLow = std::min(drawnLow, p.value);
          drawnHigh = std::max(drawnHigh, p.value);
        }
      EXPECT_EQ(drawnLow, low);
      EXPECT_EQ(drawnHigh, high);
      const qsizetype columns = plot.xAxis->axisRect()->width();
      if (visible > 4 * columns) {
        EXPECT_LE(drawn.size(), 4 * columns + 8);
      }
      if (visible < columns) {
        EXPECT_EQ(drawn.size(), visible);
      }
    }
}

} // namespace
