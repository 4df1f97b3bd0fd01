/*
 * Checks the surface as a view: zooming and scrolling with the mouse, axis labels, background and
 * grid, printing and the moment of redrawing. Mouse tests send whole drags between points given in
 * data-view percent or pixels and read the axis ranges afterwards. Drawing tests render or grab
 * the widget and compare pixels. The redraw tests depend on the event loop, so they process events
 * themselves before they look at the result.
 */
#include "platform/plot/PlotSurface.h"

#include "tests/support/ShownPlotSurface.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

using namespace kr;

namespace {

class PlotSurfaceView : public kr::test::ShownPlotSurface {
protected:
  // The C locale fixes the decimal sign and the separators the labels are compared with, whatever
  // the machine's own settings. It is set first, so the base set-up already runs under it.
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    ShownPlotSurface::SetUp();
  }
  // The stop half way makes the drag pass through an intermediate state, as a real one does,
  // before it reaches its end. Both moves carry the held left button; the release no longer does.
  void drag(QPointF from, QPointF to) {
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  QPointF percent(double x, double y) const { return surface.DataViewPercentToPixel(QPointF(x, y)); }
};

// The plot window turns a press in the data view into the start of a zoom
// box and returns to select mode on the release.
TEST_F(PlotSurfaceView, PressHandlerStartsAZoomBoxThatTheReleaseCompletes) {
  std::vector<std::string> events;
  surface.OnMouseDownDataView = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    events.push_back("down");
    // Set from within the press handler, and the same press must already start the box; no second
    // press follows.
    surface.SetPointerMode(PlotPointerMode::ZoomBox);
  };
  surface.OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    events.push_back("up");
    surface.SetPointerMode(PlotPointerMode::Select);
  };
  surface.OnXAxisMinChange = [&](double) { events.push_back("xmin"); };
  surface.OnXAxisSpanChange = [&](double) { events.push_back("xspan"); };
  // The corners span 25 to 75 percent in X and 20 to 80 in Y. On axes of 0 to 1000 and 0 to 100
  // that gives a minimum of 250 with span 500, and 20 with span 60. Dragging downwards must not
  // turn the range round.
  drag(percent(25, 80), percent(75, 20));
  // Both axis events come before the release handler, so the zoom is finished when that handler
  // switches back to select mode.
  EXPECT_EQ(events, (std::vector<std::string>{"down", "xmin", "xspan", "up"}));
  EXPECT_EQ(surface.PointerMode(), PlotPointerMode::Select);
  EXPECT_NEAR(surface.XAxis().Min(), 250.0, 3.0);
  EXPECT_NEAR(surface.XAxis().Span(), 500.0, 5.0);
  EXPECT_NEAR(surface.YAxis().Min(), 20.0, 1.0);
  EXPECT_NEAR(surface.YAxis().Span(), 60.0, 1.0);
}

// A box dragged on past the data view's edge zooms to the part of it on the
// data; one that covers none of it changes nothing.
TEST_F(PlotSurfaceView, AZoomBoxThatRunsPastTheDataViewZoomsToThePartWithinIt) {
  surface.OnMouseDownDataView = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    surface.SetPointerMode(PlotPointerMode::ZoomBox);
  };
  surface.OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    surface.SetPointerMode(PlotPointerMode::Select);
  };
  const double xMin = surface.XAxis().Min();
  const double xSpan = surface.XAxis().Span();
  const double yMin = surface.YAxis().Min();
  const double ySpan = surface.YAxis().Span();
  // Only the leftmost 0.2 percent of the width is covered, about one pixel on a view 500 wide,
  // which counts as nothing. Y must stay as well, although the box runs from 20 to 50 percent
  // there.
  drag(percent(0.2, 50), percent(-30, 20));
  EXPECT_DOUBLE_EQ(surface.XAxis().Min(), xMin);
  EXPECT_DOUBLE_EQ(surface.XAxis().Span(), xSpan);
  EXPECT_DOUBLE_EQ(surface.YAxis().Min(), yMin);
  EXPECT_DOUBLE_EQ(surface.YAxis().Span(), ySpan);

  // Cut to the data view, the box covers 0 to 50 percent in X and 80 to 100 in Y: X keeps its
  // minimum and halves its span, Y starts at 80 percent with a fifth of its span.
  drag(percent(50, 80), percent(-20, 120));
  EXPECT_NEAR(surface.XAxis().Min(), xMin, 0.01 * xSpan);
  EXPECT_NEAR(surface.XAxis().Span(), 0.5 * xSpan, 0.01 * xSpan);
  EXPECT_NEAR(surface.YAxis().Min(), yMin + 0.8 * ySpan, 0.01 * ySpan);
  EXPECT_NEAR(surface.YAxis().Span(), 0.2 * ySpan, 0.01 * ySpan);
}

TEST_F(PlotSurfaceView, DraggingAnAxisScrollsIt) {
  const QRect view = surface.DataViewRect();
  const double x0 = view.left() + 100;
  // The width of 200 axis units in pixels. Dragging left by it pulls higher values into view, so
  // the minimum goes from 0 to 200 while the span stays exactly the same.
  const double dx = surface.XAxis().PositionToPixels(200.0) - surface.XAxis().PositionToPixels(0.0);
  std::vector<double> mins;
  surface.OnXAxisMinChange = [&](double v) { mins.push_back(v); };
  // Ten pixels below the data view, so the press lands on the axis and not on the data.
  drag(QPointF(x0, view.bottom() + 10), QPointF(x0 - dx, view.bottom() + 10));
  EXPECT_NEAR(surface.XAxis().Min(), 200.0, 2.0);
  EXPECT_DOUBLE_EQ(surface.XAxis().Span(), 1000.0);
  EXPECT_FALSE(mins.empty());
  // The Y axis the same way; the X axis stays.
  const double y0 = view.top() + 50;
  // Pixels count downwards, so the lower value has the larger y and dy is positive. Dragging down
  // by it raises the minimum by 10.
  const double dy = surface.YAxis().PositionToPixels(0.0) - surface.YAxis().PositionToPixels(10.0);
  drag(QPointF(view.left() - 10, y0), QPointF(view.left() - 10, y0 + dy));
  EXPECT_NEAR(surface.YAxis().Min(), 10.0, 0.5);
  EXPECT_NEAR(surface.XAxis().Min(), 200.0, 2.0);
}

TEST_F(PlotSurfaceView, LabelFormatsAndTheLabelEvent) {
  PlotAxis& x = surface.XAxis();
  struct Case {
    PlotLabelFormat format;
    double min, span, value;
    const char* label;
  };
  // Precision 0 leaves the digits alone: 12.5M and 0.25 keep their decimals. The prefix follows
  // the value and not the axis, so 500e3 on an axis up to 5e6 reads 500k and not 0.5M.
  const Case cases[] = {
      {PlotLabelFormat::Thousands, 0, 100000, 25000, "25,000"},
      {PlotLabelFormat::Value, 0, 100000, 25000, "25000"},
      {PlotLabelFormat::Prefix, 0, 50e6, 12.5e6, "12.5M"},
      {PlotLabelFormat::Prefix, 0, 5e6, 500e3, "500k"},
      {PlotLabelFormat::Value, 0, 1, 0.25, "0.25"},
      {PlotLabelFormat::Thousands, -5000, 10000, -2000, "-2,000"},
  };
  for (const Case& c : cases) {
    x.SetMinSpan(c.min, c.span);
    x.SetLabelFormat(c.format, 0, PlotPrecisionStyle::SignificantDigits);
    EXPECT_EQ(x.FormatLabel(c.value), QString::fromLatin1(c.label)) << c.label;
  }
  // Significant digits round the decimals, never the whole part, and never
  // show an exponent.
  struct Digits {
    PlotLabelFormat format;
    int precision;
    double value;
    const char* label;
  };
  // At two digits 125 stays 125 instead of becoming 130, and 4000 does not turn into 4e+03. The
  // sign and the thousands separator are kept as well.
  const Digits digits[] = {
      {PlotLabelFormat::Thousands, 2, 4000, "4,000"},   {PlotLabelFormat::Thousands, 2, 125, "125"},
      {PlotLabelFormat::Thousands, 2, -1500, "-1,500"}, {PlotLabelFormat::Thousands, 3, 1250, "1,250"},
      {PlotLabelFormat::Thousands, 2, 0.25, "0.25"},    {PlotLabelFormat::Thousands, 2, 0.5, "0.5"},
      {PlotLabelFormat::Thousands, 2, 0.0, "0"},        {PlotLabelFormat::Prefix, 3, 12.5e6, "12.5M"},
      {PlotLabelFormat::Prefix, 3, 1.5e6, "1.5M"},
  };
  x.SetMinSpan(-5000, 10000);
  for (const Digits& c : digits) {
    x.SetLabelFormat(c.format, c.precision, PlotPrecisionStyle::SignificantDigits);
    EXPECT_EQ(x.FormatLabel(c.value), QString::fromLatin1(c.label)) << c.label;
  }
  // In this style the precision counts decimals, and missing ones are filled with zeros.
  x.SetLabelFormat(PlotLabelFormat::Value, 3, PlotPrecisionStyle::FixedDecimalPoints);
  EXPECT_EQ(x.FormatLabel(2.5), "2.500");

  std::vector<int> indexes;
  // The handler gets the finished label by reference and may replace it; what it leaves there is
  // the tick's text.
  surface.OnXAxisCustomizeLabel = [&](int index, double value, QString& label) {
    indexes.push_back(index);
    label = QString::number(value) + " Hz";
  };
  EXPECT_EQ(x.TickLabel(3, 1500.0), "1500 Hz");
  EXPECT_EQ(surface.YAxis().TickLabel(3, 1500.0), surface.YAxis().FormatLabel(1500.0)); // X axis only
  // Drops the index 3 of the direct call above, so that only the indexes from the redraw are
  // checked.
  indexes.clear();
  surface.Replot();
  // Each pass over the ticks counts them from 0, left to right.
  ASSERT_GT(indexes.size(), 2u);
  EXPECT_EQ(indexes[0], 0);
  // One redraw may go over the ticks several times, as in 0, 1, 2, 0, 1, 2, so an index may either
  // start again at 0 or follow the one before.
  for (std::size_t i = 1; i < indexes.size(); ++i)
    EXPECT_TRUE(indexes[i] == 0 || indexes[i] == indexes[i - 1] + 1) << i;
}

TEST_F(PlotSurfaceView, GradientsRunFromStartToStop) {
  // The two colours differ in blue only, so that channel alone tells how far along the gradient a
  // pixel lies, from 255 at the start to 0 at the stop.
  const QColor start(0, 0, 255), stop(0, 0, 0);
  // Points are in quarters of the width and height, y downwards: {2, 4} is the middle of the
  // bottom edge and {2, 2} the centre.
  struct Case {
    PlotGradientDirection direction;
    QPoint atStart, atStop; // in quarters of the widget
  };
  const Case cases[] = {
      {PlotGradientDirection::BottomTop, {2, 4}, {2, 0}},
      {PlotGradientDirection::TopBottom, {2, 0}, {2, 4}},
      {PlotGradientDirection::LeftRight, {0, 2}, {4, 2}},
      {PlotGradientDirection::RightLeft, {4, 2}, {0, 2}},
      {PlotGradientDirection::BottomLeftToTopRight, {0, 4}, {4, 0}},
      {PlotGradientDirection::TopRightToBottomLeft, {4, 0}, {0, 4}},
      {PlotGradientDirection::CircleOut, {2, 2}, {0, 0}},
      {PlotGradientDirection::CircleIn, {0, 0}, {2, 2}},
      {PlotGradientDirection::RectangleOut, {2, 2}, {4, 2}},
      {PlotGradientDirection::RectangleIn, {4, 2}, {2, 2}},
  };
  for (const Case& c : cases) {
    surface.SetBackgroundGradient(true, start, stop, c.direction);
    const QImage image = surface.RenderImage();
    // Four quarters of a width of 640 would be 640, one past the last column, so points are held
    // two pixels inside the image: 637 here.
    auto blueAt = [&](QPoint quarter) {
      const QPoint p(std::clamp(quarter.x() * image.width() / 4, 2, image.width() - 3),
                     std::clamp(quarter.y() * image.height() / 4, 2, image.height() - 3));
      return qBlue(image.pixel(p));
    };
    EXPECT_GT(blueAt(c.atStart), blueAt(c.atStop) + 150) << static_cast<int>(c.direction);
  }
  surface.SetBackgroundGradient(false, start, stop, PlotGradientDirection::BottomTop);
  surface.SetBackgroundColor(QColor(10, 200, 30));
  EXPECT_EQ(QColor(surface.RenderImage().pixel(2, 2)), QColor(10, 200, 30));
}

TEST_F(PlotSurfaceView, HiddenAxisKeepsItsRangeAndGrid) {
  surface.SetGrid(PlotGridKind::MajorX, {true, Qt::green, PlotLineStyle::Solid});
  surface.XAxis().SetVisible(false);
  EXPECT_FALSE(surface.XAxis().Visible());
  EXPECT_DOUBLE_EQ(surface.XAxis().Span(), 1000.0);
  const QImage image = surface.RenderImage();
  const QRect view = surface.DataViewRect();
  // Walks along one row at mid-height, where each vertical grid line shows up as a green pixel; a
  // match adds 1. The grid is solid so that no gap in a dash can fall on this row.
  int green = 0;
  for (int x = view.left(); x <= view.right(); ++x)
    green += QColor(image.pixel(x, view.center().y())) == QColor(Qt::green);
  EXPECT_GT(green, 2); // the X grid still shows
  const PlotGridLines lines = surface.Grid(PlotGridKind::MajorX);
  EXPECT_TRUE(lines.Visible);
  EXPECT_EQ(lines.Color, QColor(Qt::green));
  surface.SetGrid(PlotGridKind::MajorX, {false, Qt::green, PlotLineStyle::Dot});
  EXPECT_FALSE(surface.Grid(PlotGridKind::MajorX).Visible);
  EXPECT_EQ(surface.Grid(PlotGridKind::MajorX).Style, PlotLineStyle::Dot);
}

TEST_F(PlotSurfaceView, PrintingRaisesItsEventsAroundThePage) {
  QTemporaryDir dir;
  // Starts at a high resolution on purpose, so the check further down shows that printing changed
  // it to the screen's.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("plot.pdf"));
  std::vector<std::string> events;
  surface.OnBeforePrint = [&] {
    events.push_back("before");
    // Changes the surface while printing is under way, which the handlers have to be allowed to
    // do. The black set afterwards must be the colour that remains.
    surface.SetBackgroundColor(Qt::white);
  };
  surface.OnAfterPrint = [&] {
    events.push_back("after");
    surface.SetBackgroundColor(Qt::black);
  };
  surface.Print(printer);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
  // Pages are drawn at the screen's resolution, where the plot's labels keep
  // their size against the plot (see the page test below).
  EXPECT_EQ(printer.resolution(), surface.logicalDpiY());
  // Read straight after Print returns, so the file must be written by then. PDF files begin with
  // these characters.
  EXPECT_TRUE(kr::test::readFile(dir.filePath("plot.pdf")).startsWith("%PDF"));
  EXPECT_EQ(surface.BackgroundColor(), QColor(Qt::black));
}

// A page is many times the plot's size: it must still show the plot as the
// screen does, labels and traces in the same places, only finer. The page is
// brought back to the screen's size to compare the two.
TEST_F(PlotSurfaceView, APageOfAnySizeShowsThePlotAsTheScreenDoes) {
  PlotTrace& trace = *surface.Trace(surface.AddTrace());
  trace.SetColor(Qt::red);
  // A sine between 10 and 90, so the curve stays inside the Y range and its shape shows any shift
  // or wrong scale.
  for (int i = 0; i <= 1000; i += 5)
    trace.AddXY(i, 50.0 + 40.0 * std::sin(i / 50.0));
  PlotAnnotation& note = *surface.Annotation(surface.AddAnnotation());
  note.SetText(QStringLiteral("Note at the centre"));
  note.SetPosition(500.0, 50.0);
  surface.Replot();
  const QImage screen = surface.RenderImage();
  // The factor applies to both sides, so 12 makes a page with 144 times as many pixels.
  for (const int factor : {1, 4, 12}) {
    SCOPED_TRACE(factor);
    QImage page(screen.size() * factor, QImage::Format_RGB32);
    // At 96 dots per inch this is 3780 dots per metre. The page keeps the screen's resolution
    // whatever its size, so text does not grow from the resolution; it has to be scaled with the
    // plot.
    const int dotsPerMeter = qRound(surface.logicalDpiY() / 0.0254);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    page.fill(surface.BackgroundColor());
    ASSERT_TRUE(surface.PrintOn(page, QRectF(QPointF(0, 0), page.size())));
    const QImage back =
        page.scaled(screen.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(screen.format());
    double difference = 0.0;
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x) {
        const QRgb a = screen.pixel(x, y);
        const QRgb b = back.pixel(x, y);
        difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
      }
    // The mean difference per colour channel, out of 255. Shrinking a finer page smooths edges a
    // little, so a small difference is allowed, but not labels or curves in other places.
    EXPECT_LT(difference / (3.0 * screen.width() * screen.height()), 4.0);
  }
}

TEST_F(PlotSurfaceView, NothingIsRedrawnBetweenBeginAndEndUpdate) {
  PlotLimit& band = *surface.Limit(surface.AddLimit());
  band.SetStyle(PlotLimitStyle::BandX);
  // Reaches past both ends of the axis, 0 to 1000, so the band fills the data view and the centre
  // pixel is clear of its edges.
  band.SetLine1Position(-10.0);
  band.SetLine2Position(1010.0);
  band.SetFillStyle(Qt::SolidPattern);
  band.SetColor(Qt::red);
  const QPoint centre = surface.DataViewRect().center();
  // A redraw waits in the event queue, so the queue has to be worked off before the picture is
  // taken; otherwise an old colour would prove nothing.
  auto shown = [&] {
    QApplication::processEvents();
    return QColor(surface.grab().toImage().pixel(centre));
  };
  EXPECT_EQ(shown(), QColor(Qt::red));
  surface.BeginUpdate();
  surface.BeginUpdate(); // they nest
  band.SetColor(Qt::green);
  EXPECT_EQ(shown(), QColor(Qt::red));
  // Closes the inner of the two updates only. The change to green is held back until the second
  // call ends the outer one.
  surface.EndUpdate();
  EXPECT_EQ(shown(), QColor(Qt::red));
  surface.EndUpdate();
  EXPECT_EQ(shown(), QColor(Qt::green));
}

// A change made while an event is handled (a block's reduction arriving)
// is drawn after the timers that came due meanwhile, not together with the
// events that came in after it (the block's statistics): the window answers
// between the two instead of after one long stretch.
TEST_F(PlotSurfaceView, AChangeIsDrawnAfterTheTimersThatCameDueMeanwhile) {
  // Clears redraws left from the set-up, which would otherwise be recorded as a draw.
  QApplication::processEvents();
  std::vector<std::string> order;
  // Owns the connection to the plot, which outlives this test. It is declared after the list and
  // so destroyed before it, which ends the connection while the list still exists.
  QObject context;
  QObject::connect(&surface.Plot(), &QCustomPlot::afterReplot, &context, [&] { order.push_back("draw"); });
  QTimer due;
  due.setSingleShot(true);
  QObject::connect(&due, &QTimer::timeout, [&] { order.push_back("timer"); });
  // Queued, so the change is made from inside the event loop, as it would be when an event is
  // handled. Called directly it would run before any event processing.
  QMetaObject::invokeMethod(
      &context,
      [&] {
        // The timer is due at once and starts before the change, and the next event is posted
        // after it. Both must still come before the drawing, although the change was made earlier
        // than that event was posted.
        due.start(0);
        surface.YAxis().SetMinSpan(10.0, 80.0);
        QMetaObject::invokeMethod(
            &context, [&] { order.push_back("next event"); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  // If one of the three entries never comes, the loop gives up after five seconds and the
  // comparison fails, instead of the test hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (order.size() < 3 && std::chrono::steady_clock::now() < deadline)
    QApplication::processEvents();
  EXPECT_EQ(order, (std::vector<std::string>{"next event", "timer", "draw"}));
}

TEST_F(PlotSurfaceView, TextExtentGrowsWithCarriageReturnLines) {
  const QFont font("Liberation Mono", 10);
  const QSizeF one = surface.TextExtent("Amplitude", font);
  // The carriage return alone starts a new line. Heights are compared as a ratio, so the check
  // does not depend on the exact size of the font in use.
  const QSizeF two = surface.TextExtent("Amplitude\rFrequency", font);
  EXPECT_GT(one.width(), 0.0);
  EXPECT_GT(two.height(), one.height() * 1.5);
}

} // namespace
