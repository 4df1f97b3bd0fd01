#include "platform/plot/ColumnReducedGraph.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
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
    sharedX = SharedValues(std::move(*x));
    sharedY = std::move(y);
    plot.replot(); // lays the axis rect out
  }
  // The graph draws a copy of the points of its own, or shares the arrays,
  // or shares Y with X given by its steps.
  enum class Held { Own, Arrays, Steps };
  void hold(Held held) {
    if (held == Held::Own) {
      graph->Unshare();
      graph->data()->set(points);
    } else {
      graph->Share(held == Held::Arrays ? sharedX : XValues::Even(kPoints, {0.0, 1.0}), sharedY);
    }
  }
  QCustomPlot plot;
  DrawnGraph* graph = nullptr;
  // The points as the component keeps them, to find the visible ones.
  QCPGraphDataContainer points;
  XValues sharedX;
  std::shared_ptr<const std::vector<double>> sharedY;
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
  for (const Held held : {Held::Own, Held::Arrays, Held::Steps})
    for (const Zoom& zoom : zooms) {
      SCOPED_TRACE(zoom.what);
      SCOPED_TRACE(held == Held::Own ? "own points" : held == Held::Arrays ? "shared arrays" : "shared steps");
      hold(held);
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

// X held by its steps draws the very points the array of its values draws.
TEST_F(ColumnReducedGraphZoom, StepsDrawAsTheArrayOfTheirValues) {
  for (const auto& [lower, upper] : {std::pair{0.0, kPoints - 1.0}, {1000.5, 900'000.0}, {524'200.0, 524'400.0}}) {
    SCOPED_TRACE(lower);
    plot.xAxis->setRange(lower, upper);
    hold(Held::Arrays);
    const QVector<QCPGraphData> arrays = graph->Drawn();
    hold(Held::Steps);
    const QVector<QCPGraphData> steps = graph->Drawn();
    ASSERT_EQ(steps.size(), arrays.size());
    for (qsizetype i = 0; i < arrays.size(); ++i) {
      ASSERT_EQ(steps[i].key, arrays[i].key) << i;
      ASSERT_TRUE(steps[i].value == arrays[i].value || (std::isnan(steps[i].value) && std::isnan(arrays[i].value)))
          << i;
    }
  }
}

// The lines a graph hands to the painter, on screen and in a picture for a
// file, which is reduced as it is drawn.
class RecordingGraph : public ColumnReducedGraph {
public:
  using ColumnReducedGraph::ColumnReducedGraph;
  mutable QVector<QPointF> screen, picture;

protected:
  void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override {
    (painter->modes().testFlag(QCPPainter::pmNoCaching) ? picture : screen) = lines;
    ColumnReducedGraph::drawLinePlot(painter, lines);
  }
};

// On screen a long trace is reduced on the worker and swapped in when it is
// ready: block after block and zoom after zoom, the screen comes to draw the
// very lines a picture of the same view draws, and never a reduction made for
// an earlier block or zoom once it has settled.
TEST(ColumnReducedGraphWorker, TheScreenSettlesOnTheLinesOfTheViewShown) {
  QCustomPlot plot;
  plot.resize(640, 480);
  auto* graph = new RecordingGraph(plot.xAxis, plot.yAxis);
  plot.replot();
  struct Step {
    const char* what;
    double lower, upper;
    bool newBlock;
  };
  const Step steps[] = {
      {"first block", 0, kPoints - 1.0, true},     {"second block", 0, kPoints - 1.0, true},
      {"zoom to a half", 0, kPoints / 2.0, false}, {"third block, zoomed", 0, kPoints / 2.0, true},
      {"zoom to a tenth", 1000, 105'000, false},   {"zoom out, fourth block", 0, kPoints - 1.0, true},
  };
  const XValues x = XValues::Even(kPoints, {0.0, 1.0});
  double phase = 0.0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.newBlock) {
      phase += 0.7;
      auto y = std::make_shared<std::vector<double>>(kPoints);
      for (std::size_t i = 0; i < kPoints; ++i)
        (*y)[i] = std::sin(static_cast<double>(i) * 0.0007 + phase) + 0.001 * static_cast<double>(i % 17);
      graph->Share(x, std::move(y));
    }
    plot.xAxis->setRange(step.lower, step.upper);
    plot.replot(QCustomPlot::rpImmediateRefresh);
    QImage image(plot.size(), QImage::Format_RGB32);
    {
      QCPPainter painter(&image);
      plot.toPainter(&painter, plot.width(), plot.height());
    }
    ASSERT_FALSE(graph->picture.isEmpty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (graph->screen != graph->picture && std::chrono::steady_clock::now() < deadline)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(graph->screen == graph->picture)
        << graph->screen.size() << " points on screen, " << graph->picture.size() << " in the picture";
  }
}

// The trace is reduced on a background thread: a window handing it a long
// trace keeps its processor.
TEST(ColumnReducedGraphWorker, ReducesOnABackgroundThread) {
  QCustomPlot plot;
  plot.resize(640, 480);
  auto* graph = new RecordingGraph(plot.xAxis, plot.yAxis);
  graph->Share(XValues::Even(kPoints, {0.0, 1.0}), std::make_shared<std::vector<double>>(kPoints, 0.5));
  plot.xAxis->setRange(0, kPoints - 1.0);
  plot.replot(QCustomPlot::rpImmediateRefresh);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (graph->screen.isEmpty() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    plot.replot(QCustomPlot::rpImmediateRefresh);
  }
  ASSERT_FALSE(graph->screen.isEmpty());
  int reducers = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name != "PlotReduction")
      continue;
    ++reducers;
    EXPECT_EQ(sched_getscheduler(std::stoi(task.path().filename().string())), SCHED_BATCH);
  }
  EXPECT_EQ(reducers, 1);
}

} // namespace
