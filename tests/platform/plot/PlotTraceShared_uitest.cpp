#include "platform/plot/PlotSurface.h"

#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

using namespace kr;

namespace {

constexpr double Null = std::numeric_limits<double>::quiet_NaN();

using Values = std::shared_ptr<const std::vector<double>>;

Values share(std::vector<double> values) { return std::make_shared<const std::vector<double>>(std::move(values)); }

void setShared(PlotTrace& trace, const Values& x, const Values& y) {
  trace.SetShared(XValues(*x), y, TraceRange::Of(*x, *y));
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// A trace that shares its points answers as one given a copy of the same
// points, before and after it leaves sharing.
TEST(SharedTrace, AnswersAsATraceOfCopiedPoints) {
  struct Case {
    const char* what;
    std::vector<double> x, y;
  };
  const Case cases[] = {
      {"ascending, with a null", {-2, 0, 0.5, 3, 7}, {4, Null, -1, 9, 2}},
      {"unsorted, put in order", {3, 1, 2, 0}, {30, 10, Null, 0}},
      {"nulls only", {1, 2}, {Null, Null}},
      {"none", {}, {}},
  };
  const std::vector<double> appendedX{8, 9}, appendedY{-5, 11};
  PlotSurface surface;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlotTrace& copied = *surface.Trace(surface.AddTrace());
    PlotTrace& shared = *surface.Trace(surface.AddTrace());
    const auto expectSame = [&] {
      ASSERT_EQ(shared.Count(), copied.Count());
      for (std::size_t i = 0; i < copied.Count(); ++i) {
        EXPECT_EQ(shared.X(i), copied.X(i)) << i;
        EXPECT_TRUE(same(shared.Y(i), copied.Y(i))) << i;
      }
      for (const double x : {-3.0, 0.0, 0.7, 2.0, 7.0, 8.5, 20.0})
        EXPECT_EQ(shared.LowerBound(x), copied.LowerBound(x)) << x;
      EXPECT_TRUE(same(shared.DataMinX(), copied.DataMinX()));
      EXPECT_TRUE(same(shared.DataMaxX(), copied.DataMaxX()));
      EXPECT_TRUE(same(shared.DataMinY(), copied.DataMinY()));
      EXPECT_TRUE(same(shared.DataMaxY(), copied.DataMaxY()));
    };
    copied.SetData(c.x, c.y);
    setShared(shared, share(c.x), share(c.y));
    expectSame();
    // Appending moves the shared points into the trace's own first.
    copied.Append(appendedX, appendedY);
    shared.Append(appendedX, appendedY);
    EXPECT_EQ(shared.Count(), c.x.size() + appendedX.size());
    expectSame();
    setShared(shared, share(c.x), share(c.y));
    shared.Clear();
    EXPECT_EQ(shared.Count(), 0u);
    EXPECT_TRUE(std::isnan(shared.DataMaxY()));
  }
}

// A trace that shares values to be drawn through a map answers, saves and
// draws as one given a copy of the mapped values: a short trace and a
// million points with a null gap, zoomed out and in; unsorted X is copied
// through the map.
TEST(SharedTrace, ValuesThroughAMapAnswerSaveAndDrawAsTheMappedValues) {
  const TraceValueMap map = [](double v) { return 8.0 * std::log(v + 1e-12); };
  struct Case {
    const char* what;
    std::vector<double> x;
    std::vector<double> values;
  };
  std::vector<double> longX(1'048'576), longValues(longX.size());
  for (std::size_t i = 0; i < longX.size(); ++i) {
    longX[i] = static_cast<double>(i);
    longValues[i] = i >= 524'287 && i <= 524'289 ? Null : std::abs(std::sin(static_cast<double>(i) * 0.05));
  }
  const Case cases[] = {
      {"short, with a null", {0, 1, 2, 3, 4}, {0.5, Null, 1e-3, 2.0, 0.0}},
      {"unsorted", {3, 1, 2, 0}, {0.25, 4.0, Null, 1.0}},
      {"a million points", longX, longValues},
  };
  const QString folder = QDir::tempPath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> mapped;
    for (const double v : c.values)
      mapped.push_back(map(v));
    PlotSurface copiedSurface, sharedSurface;
    for (PlotSurface* surface : {&copiedSurface, &sharedSurface}) {
      surface->resize(640, 400);
      surface->show();
      surface->AddTrace();
      surface->Trace(0)->SetColor(Qt::blue);
    }
    PlotTrace& copied = *copiedSurface.Trace(0);
    PlotTrace& shared = *sharedSurface.Trace(0);
    copied.SetData(c.x, mapped);
    shared.SetShared(c.x, share(c.values), TraceRange::Of(c.x, mapped), map);
    ASSERT_EQ(shared.Count(), copied.Count());
    if (c.x.size() < 100)
      for (std::size_t i = 0; i < copied.Count(); ++i) {
        EXPECT_EQ(shared.X(i), copied.X(i)) << i;
        EXPECT_TRUE(same(shared.Y(i), copied.Y(i))) << i;
      }
    EXPECT_TRUE(same(shared.DataMinY(), copied.DataMinY()));
    EXPECT_TRUE(same(shared.DataMaxY(), copied.DataMaxY()));
    const QString copiedFile = folder + "/kr-mapped-copied.txt", sharedFile = folder + "/kr-mapped-shared.txt";
    ASSERT_TRUE(copied.SaveDataToFile(copiedFile));
    ASSERT_TRUE(shared.SaveDataToFile(sharedFile));
    QFile a(copiedFile), b(sharedFile);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
    const double last = c.x.size() > 100 ? static_cast<double>(c.x.size() - 1) : 4.0;
    for (const double upper : {last, last / 16.0}) {
      for (PlotSurface* surface : {&copiedSurface, &sharedSurface}) {
        surface->XAxis().SetMinSpan(0.0, upper);
        surface->YAxis().SetMinSpan(-40.0, 50.0);
      }
      EXPECT_TRUE(sharedSurface.RenderImage() == copiedSurface.RenderImage()) << upper;
    }
    // Appending takes the mapped values into the trace's own points.
    shared.AddXY(last + 1, -3.0);
    copied.AddXY(last + 1, -3.0);
    EXPECT_TRUE(same(shared.Y(shared.Count() - 2), copied.Y(copied.Count() - 2)));
    QFile::remove(copiedFile);
    QFile::remove(sharedFile);
  }
}

// The plot holds none of the points it shares: no copy of a long trace.
TEST(SharedTrace, ThePlotKeepsNoCopyOfSharedPoints) {
  PlotSurface surface;
  PlotTrace& trace = *surface.Trace(surface.AddTrace());
  const QCPGraph& graph = *surface.Plot().graph(0);
  setShared(trace, share({0, 1, 2}), share({5, 6, 7}));
  EXPECT_EQ(trace.Count(), 3u);
  EXPECT_TRUE(graph.data()->isEmpty());
  trace.AddXY(3, 8);
  EXPECT_EQ(graph.data()->size(), 4);
  setShared(trace, share({0, 1}), share({5, 6}));
  EXPECT_TRUE(graph.data()->isEmpty());
}

// Two surfaces of the same size and axes, one trace each: the points given
// to one as a copy, to the other shared.
class SharedTraceDrawing : public ::testing::Test {
protected:
  void SetUp() override {
    for (PlotSurface* surface : {&copied, &shared}) {
      surface->resize(640, 400);
      surface->show();
      surface->AddTrace();
      surface->Trace(0)->SetColor(Qt::blue);
    }
  }
  void give(const std::vector<double>& x, const std::vector<double>& y) {
    copied.Trace(0)->SetData(x, y);
    setShared(*shared.Trace(0), share(x), share(y));
  }
  void zoom(double lower, double upper, bool reversed) {
    for (PlotSurface* surface : {&copied, &shared}) {
      surface->XAxis().SetMinSpan(lower, upper - lower);
      surface->YAxis().SetMinSpan(-1.2, 2.4);
      surface->Plot().xAxis->setRangeReversed(reversed);
    }
  }
  static int bluePixels(const QImage& image) {
    int count = 0;
    for (int row = 0; row < image.height(); ++row)
      for (int column = 0; column < image.width(); ++column) {
        const QColor colour(image.pixel(column, row));
        count += colour.blue() > 128 && colour.red() < 128;
      }
    return count;
  }
  PlotSurface copied;
  PlotSurface shared;
};

// Shared points draw the very pixels of the same points copied: a smoothed
// short trace, and a million points with a null gap at every zoom, the axis
// either way round. The edges fall between points, so the line runs on to
// the points beyond them.
TEST_F(SharedTraceDrawing, DrawsThePixelsOfTheSamePointsCopied) {
  struct Zoom {
    const char* what;
    double lower, upper;
    bool reversed;
  };
  struct Case {
    const char* what;
    std::size_t points;
    std::vector<Zoom> zooms;
  };
  constexpr double kGapFirst = 524'287.0, kGapLast = 524'289.0;
  const Case cases[] = {
      {"a short trace", 300, {{"all", -10, 310, false}, {"part, reversed", 40.5, 90.5, true}}},
      {"a million points",
       1'048'576,
       {{"all", 0, 1'048'575, false},
        {"all, reversed", 0, 1'048'575, true},
        {"around the gap", kGapFirst - 3'000.5, kGapFirst + 3'000.5, false},
        {"every point", kGapFirst - 40.5, kGapFirst + 40.5, false},
        {"beyond the points", 2'000'000, 3'000'000, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> x(c.points), y(c.points);
    for (std::size_t i = 0; i < c.points; ++i) {
      x[i] = static_cast<double>(i);
      y[i] = x[i] >= kGapFirst && x[i] <= kGapLast ? Null : std::sin(x[i] * 0.05);
    }
    give(x, y);
    for (const Zoom& z : c.zooms) {
      SCOPED_TRACE(z.what);
      zoom(z.lower, z.upper, z.reversed);
      const QImage expected = copied.RenderImage();
      EXPECT_TRUE(shared.RenderImage() == expected);
      EXPECT_EQ(bluePixels(expected) > 0, z.lower < static_cast<double>(c.points));
    }
  }
}

// A new block of a long trace draws once, when its reduction has arrived,
// instead of first with the reduction of the block before; a short trace,
// which needs none, draws at once.
TEST(SharedTraceDraws, ANewBlockDrawsOnceAndNeverLeftUndrawn) {
  struct Case {
    const char* what;
    std::size_t points;
    bool reduced;
  };
  const Case cases[] = {{"a million points", 1'048'576, true}, {"a short trace", 1'000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlotSurface surface;
    surface.resize(640, 480);
    surface.show();
    PlotTrace& trace = *surface.Trace(surface.AddTrace());
    std::vector<double> x(c.points), y(c.points);
    for (std::size_t i = 0; i < c.points; ++i)
      x[i] = static_cast<double>(i);
    surface.XAxis().SetMinSpan(0.0, static_cast<double>(c.points - 1));
    surface.Replot();
    const auto settle = [] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
      while (std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    settle();
    int replots = 0;
    QObject::connect(&surface.Plot(), &QCustomPlot::afterReplot, [&] { ++replots; });
    for (int block = 1; block <= 3; ++block) {
      for (std::size_t i = 0; i < c.points; ++i)
        y[i] = std::sin(static_cast<double>(i) * 0.001 * block);
      replots = 0;
      surface.BeginUpdate();
      setShared(trace, share(x), share(y));
      surface.EndUpdate();
      QCoreApplication::processEvents();
      if (!c.reduced) {
        EXPECT_EQ(replots, 1) << "block " << block << " waits for nothing";
      }
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (replots == 0 && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      settle();
      EXPECT_EQ(replots, 1) << "block " << block;
    }
  }
}

} // namespace
