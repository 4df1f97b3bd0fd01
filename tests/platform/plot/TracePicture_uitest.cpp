#include "platform/plot/ColumnReducedGraph.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

using namespace kr;

namespace {

constexpr std::size_t kPoints = 1'048'576;

// A graph that notes whether its last draw on screen joined the points
// itself rather than laying the worker's picture over the plot.
class WatchedGraph : public ColumnReducedGraph {
public:
  using ColumnReducedGraph::ColumnReducedGraph;
  mutable bool joined = false;

protected:
  void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override {
    if (!painter->modes().testFlag(QCPPainter::pmNoCaching))
      joined = true;
    ColumnReducedGraph::drawLinePlot(painter, lines);
  }
};

QImage comparable(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

// A dense trace drawn on the worker into a picture laid over the plot comes
// out pixel for pixel as the plot draws it for a file, where the line is
// joined as it is drawn: with thin, wide and dashed pens, zoomed, reversed
// and with the line running out of the data view, across a gap of nulls and
// past spikes to infinity.
TEST(TracePicture, TheScreenShowsThePixelsTheLineDrawnOnThePlotHas) {
  QCustomPlot plot;
  plot.resize(700, 450);
  // Lines only, none smoothed: what the file's picture and the screen draw
  // alike, apart from the trace.
  plot.setNotAntialiasedElements(QCP::aeAll);
  plot.xAxis->setTickLabels(false);
  plot.yAxis->setTickLabels(false);
  auto* graph = new WatchedGraph(plot.xAxis, plot.yAxis);
  graph->setAdaptiveSampling(true);
  std::vector<double> keys(kPoints);
  auto y = std::make_shared<std::vector<double>>(kPoints);
  for (std::size_t i = 0; i < kPoints; ++i) {
    const double key = static_cast<double>(i);
    keys[i] = key;
    (*y)[i] = std::sin(key * 0.00003) + 0.3 * std::sin(key * 1.7) * std::cos(key * 0.0001);
  }
  for (std::size_t i = 400'000; i < 400'100; ++i)
    (*y)[i] = std::numeric_limits<double>::quiet_NaN();
  (*y)[700'000] = std::numeric_limits<double>::infinity();
  (*y)[700'001] = -std::numeric_limits<double>::infinity();
  const XValues x = std::move(keys);
  plot.replot();

  struct Case {
    const char* what;
    QPen pen;
    double lower, upper, low, high;
    bool reversedX, reversedY;
  };
  const double last = kPoints - 1.0;
  const Case cases[] = {
      {"cosmetic pen, all", QPen(Qt::yellow, 0), 0, last, -1.5, 1.5, false, false},
      {"one-pixel pen, all", QPen(QColor(20, 200, 90), 1), 0, last, -1.5, 1.5, false, false},
      {"wide pen, zoomed", QPen(Qt::cyan, 3), 350'000, 450'000, -1.5, 1.5, false, false},
      {"dashed pen, reversed X", QPen(Qt::red, 0, Qt::DashLine), 0, last, -1.5, 1.5, true, false},
      {"running out of the view", QPen(Qt::green, 0), 100'000, 900'000, -0.4, 0.5, false, false},
      {"reversed Y", QPen(Qt::magenta, 2), 0, last, -1.5, 1.5, false, true},
  };
  graph->Share(x, y);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    graph->setPen(c.pen);
    plot.xAxis->setRangeReversed(c.reversedX);
    plot.yAxis->setRangeReversed(c.reversedY);
    plot.xAxis->setRange(c.lower, c.upper);
    plot.yAxis->setRange(c.low, c.high);
    // Drawn so, the next block's picture is drawn so on the worker.
    plot.replot(QCustomPlot::rpImmediateRefresh);
    graph->Share(x, y);
    // The file's picture, then the screen once the worker's picture of this
    // view has arrived.
    const QImage file = comparable(plot.toPixmap());
    QImage screen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      graph->joined = false;
      plot.replot(QCustomPlot::rpImmediateRefresh);
      screen = comparable(plot.grab());
    } while ((graph->joined || screen != file) && std::chrono::steady_clock::now() < deadline);
    EXPECT_FALSE(graph->joined) << "the screen never drew the worker's picture";
    EXPECT_TRUE(screen == file);
  }
  // Zoomed in Y with no new block, the picture drawn for the range before is
  // not laid over the plot: the line is joined for the range shown.
  plot.yAxis->setRange(-0.9, 0.9);
  graph->joined = false;
  plot.replot(QCustomPlot::rpImmediateRefresh);
  EXPECT_TRUE(graph->joined);
  EXPECT_TRUE(comparable(plot.grab()) == comparable(plot.toPixmap()));
}

// A line that would come out otherwise in a picture of its own, smoothed or
// with a translucent pen, is joined on screen as the plot draws it.
TEST(TracePicture, ASmoothedOrTranslucentLineIsJoinedOnScreen) {
  QCustomPlot plot;
  plot.resize(500, 300);
  auto* graph = new WatchedGraph(plot.xAxis, plot.yAxis);
  graph->setAdaptiveSampling(true);
  const XValues x = XValues::Even(100'000, {0.0, 1.0});
  auto y = std::make_shared<std::vector<double>>(100'000);
  for (std::size_t i = 0; i < x.size(); ++i) {
    (*y)[i] = std::sin(static_cast<double>(i) * 0.01);
  }
  plot.xAxis->setRange(0, 99'999);
  plot.yAxis->setRange(-1.2, 1.2);
  plot.replot();
  graph->Share(x, y);
  struct Case {
    const char* what;
    QPen pen;
    bool smoothed;
  };
  const Case cases[] = {{"smoothed", QPen(Qt::blue, 0), true}, {"translucent", QPen(QColor(0, 0, 255, 128), 0), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    graph->setPen(c.pen);
    graph->setAntialiased(c.smoothed);
    // Until the first reduction arrives there is nothing to draw; from then
    // on every draw joins the points.
    const auto draw = [&] {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      graph->joined = false;
      plot.replot(QCustomPlot::rpImmediateRefresh);
      return graph->joined;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!draw() && std::chrono::steady_clock::now() < deadline) {
    }
    for (int i = 0; i < 10; ++i)
      EXPECT_TRUE(draw());
  }
}

} // namespace
