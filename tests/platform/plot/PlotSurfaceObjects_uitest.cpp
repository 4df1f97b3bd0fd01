/*
 * Checks the objects a plot surface holds, its traces, limits, annotations and axes, through its
 * public calls and without mouse input. The fixture gives each test a fresh surface of fixed size
 * with known axis ranges, and the expected numbers follow from these. Tests of the lists, data and
 * events compare returned values. Tests of drawing render the surface to an image and read single
 * pixels, at places computed from the axis conversions, so the ranges must not change between
 * computing a point and reading it.
 */
#include "platform/plot/PlotEventDetach.h"
#include "platform/plot/PlotSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace kr;

namespace {

class PlotSurfaceObjects : public ::testing::Test {
protected:
  // SetMinSpan takes a minimum and a length, not two ends: X runs from 0 to 1000 and Y from -10 to
  // 10.
  void SetUp() override {
    surface.resize(640, 480);
    surface.show();
    surface.XAxis().SetMinSpan(0.0, 1000.0);
    surface.YAxis().SetMinSpan(-10.0, 20.0);
    surface.Replot();
  }
  PlotSurface surface;
};

// Each list: a new object's index is the count before it; deleting one shifts
// the later indexes but not their handles; find-by-name returns the first.
TEST_F(PlotSurfaceObjects, HandlesSurviveDeletionAndNamesFindTheFirst) {
  // One set of calls for each kind of object, so a single loop body can test all three lists. The
  // lambdas look objects up by index or handle at each call and hold no pointers, which matters
  // because the loop deletes objects. They capture the fixture by reference and must not outlive
  // the test.
  struct List {
    const char* what;
    std::function<int()> add;
    std::function<int()> count;
    std::function<PlotHandle(int)> handle;
    std::function<void(int, const QString&)> name;
    std::function<int(const QString&)> find;
    std::function<int(PlotHandle)> indexOf;
    std::function<void(int)> remove;
    std::function<bool(PlotHandle)> exists;
  };
  const List lists[] = {
      {"trace", [&] { return surface.AddTrace(); }, [&] { return surface.TraceCount(); },
       [&](int i) { return surface.Trace(i)->Handle(); },
       [&](int i, const QString& n) { surface.Trace(i)->SetName(n); },
       [&](const QString& n) { return surface.FindTrace(n); }, [&](PlotHandle h) { return surface.IndexOfTrace(h); },
       [&](int i) { surface.DeleteTrace(i); }, [&](PlotHandle h) { return surface.TraceByHandle(h) != nullptr; }},
      {"limit", [&] { return surface.AddLimit(); }, [&] { return surface.LimitCount(); },
       [&](int i) { return surface.Limit(i)->Handle(); },
       [&](int i, const QString& n) { surface.Limit(i)->SetName(n); },
       [&](const QString& n) { return surface.FindLimit(n); }, [&](PlotHandle h) { return surface.IndexOfLimit(h); },
       [&](int i) { surface.DeleteLimit(i); }, [&](PlotHandle h) { return surface.LimitByHandle(h) != nullptr; }},
      {"annotation", [&] { return surface.AddAnnotation(); }, [&] { return surface.AnnotationCount(); },
       [&](int i) { return surface.Annotation(i)->Handle(); },
       [&](int i, const QString& n) { surface.Annotation(i)->SetName(n); },
       [&](const QString& n) { return surface.FindAnnotation(n); },
       [&](PlotHandle h) { return surface.IndexOfAnnotation(h); }, [&](int i) { surface.DeleteAnnotation(i); },
       [&](PlotHandle h) { return surface.AnnotationByHandle(h) != nullptr; }},
  };
  for (const List& list : lists) {
    SCOPED_TRACE(list.what);
    std::vector<PlotHandle> handles;
    const char* names[] = {"A", "Shared", "Shared", "B"};
    // Gives indexes 0 to 3, with the shared name at 1 and 2, so a search that ran from the back
    // would return 2.
    for (int i = 0; i < 4; ++i) {
      const int before = list.count();
      EXPECT_EQ(list.add(), before);
      list.name(before, names[i]);
      handles.push_back(list.handle(before));
    }
    EXPECT_EQ(list.find("Shared"), 1);
    EXPECT_EQ(list.find("missing"), -1);

    // Takes out the first of the two shared names. The second moves from index 2 to 1 and the last
    // from 3 to 2, so the search below returns 1 again but means another object.
    list.remove(1);
    EXPECT_FALSE(list.exists(handles[1]));
    EXPECT_EQ(list.indexOf(handles[1]), -1);
    EXPECT_EQ(list.indexOf(handles[2]), 1);
    EXPECT_EQ(list.indexOf(handles[3]), 2);
    EXPECT_EQ(list.find("Shared"), 1);
    EXPECT_EQ(list.handle(2), handles[3]);

    // Handles are never reused, even across lists.
    const int again = list.add();
    // Three objects were left, so the new one gets index 3, which the last of the four had before.
    // An index can come back, a handle cannot.
    EXPECT_EQ(again, 3);
    // The list of handles still holds the deleted one, so this also covers a handle whose object
    // is gone.
    for (PlotHandle h : handles)
      EXPECT_NE(list.handle(again), h);
    // Deletes from the back, so no index still to be visited shifts.
    for (int i = list.count() - 1; i >= 0; --i)
      list.remove(i);
  }
}

TEST_F(PlotSurfaceObjects, AxesConvertBetweenValuesPercentAndPixels) {
  PlotAxis& x = surface.XAxis();
  // Percent on an axis is a fraction from 0 to 1, so 0.25 of a span of 1000 from 0 is 250. The
  // data-view percent further down runs from 0 to 100.
  EXPECT_DOUBLE_EQ(x.PercentToPosition(0.25), 250.0);
  EXPECT_DOUBLE_EQ(x.PositionToPercent(250.0), 0.25);
  EXPECT_EQ(surface.Axis("X-Axis 1"), &surface.XAxis());
  EXPECT_EQ(surface.Axis("Y-Axis 1"), &surface.YAxis());
  EXPECT_EQ(surface.Axis("Z"), nullptr);

  const QRect view = surface.DataViewRect();
  // Stops here if the layout gave no usable width, since the tolerance below divides by it.
  ASSERT_GT(view.width(), 100);
  for (double value : {0.0, 123.4, 500.0, 999.0}) {
    const double pixel = x.PositionToPixels(value);
    EXPECT_GE(pixel, view.left() - 1);
    EXPECT_LE(pixel, view.right() + 1);
    // Rounding to a whole pixel costs up to half a pixel, and one pixel is worth 1000 / width
    // units. On a view 500 wide the way back may be off by 1, and the check allows 2.
    EXPECT_NEAR(x.PixelsToPosition(std::round(pixel)), value, 1000.0 / view.width());
  }
  // Y grows upwards on the screen.
  EXPECT_GT(surface.YAxis().PositionToPixels(-10.0), surface.YAxis().PositionToPixels(10.0));
  // Nothing is rounded here, so the two conversions must undo each other almost exactly.
  EXPECT_NEAR(surface.YAxis().PixelsToPosition(surface.YAxis().PositionToPixels(3.0)), 3.0, 1e-9);

  // Data-view percent counts Y from the bottom.
  const QPointF top = surface.DataViewPercentToPixel(QPointF(0.0, 100.0));
  const QPointF bottom = surface.DataViewPercentToPixel(QPointF(0.0, 0.0));
  EXPECT_NEAR(top.y(), view.top(), 1.0);
  EXPECT_NEAR(bottom.y(), view.bottom(), 1.0);
  const QPointF back = surface.PixelToDataViewPercent(surface.DataViewPercentToPixel(QPointF(25.0, 75.0)));
  EXPECT_NEAR(back.x(), 25.0, 1e-9);
  EXPECT_NEAR(back.y(), 75.0, 1e-9);
}

TEST_F(PlotSurfaceObjects, AnnotationReferencesPlaceTheBox) {
  PlotAnnotation& a = *surface.Annotation(surface.AddAnnotation());
  a.SetText("X");
  // With this alignment the point is the box's lower left corner, so the loop can compare the
  // box's left and bottom edges with the expected pixel directly.
  a.SetAlignment(PlotHorizontalAlignment::Left, PlotVerticalAlignment::Bottom);
  const QRect view = surface.DataViewRect();
  struct Case {
    PlotReference reference;
    double x, y;
    double pixelX, pixelY;
  };
  // Expected pixels are worked out from the view rectangle or the axes, depending on which one the
  // reference uses for that coordinate. QRect's bottom is the last row inside, top + height - 1,
  // so 0 percent lies one pixel below it: with top 10 and height 400, bottom is 409 and the edge
  // 410.
  const Case cases[] = {
      {PlotReference::DataView, 25.0, 100.0, view.left() + 0.25 * view.width(), static_cast<double>(view.top())},
      {PlotReference::DataView, 0.0, 0.0, static_cast<double>(view.left()), view.bottom() + 1.0},
      {PlotReference::Channel, 500.0, 0.0, surface.XAxis().PositionToPixels(500.0),
       surface.YAxis().PositionToPixels(0.0)},
      {PlotReference::XChannelYDataView, 750.0, 50.0, surface.XAxis().PositionToPixels(750.0),
       view.top() + 0.5 * view.height()},
      {PlotReference::XDataViewYChannel, 50.0, 5.0, view.left() + 0.5 * view.width(),
       surface.YAxis().PositionToPixels(5.0)},
  };
  for (const Case& c : cases) {
    a.SetReference(c.reference);
    a.SetPosition(c.x, c.y);
    const QRectF box = a.BoxRect();
    EXPECT_NEAR(box.left(), c.pixelX, 1.0) << static_cast<int>(c.reference);
    EXPECT_NEAR(box.bottom(), c.pixelY, 1.0) << static_cast<int>(c.reference);
  }

  // The outer margin keeps the aligned edges off the point, on screen too.
  a.SetReference(PlotReference::DataView);
  a.SetPosition(50.0, 50.0);
  a.SetBrushColor(Qt::red);
  // No border and no text, so any pixel inside the box is pure red and can be compared exactly.
  a.SetPenStyle(Qt::NoPen);
  a.SetText("      "); // a box with no glyph in it
  const QPointF point = surface.DataViewPercentToPixel(QPointF(50.0, 50.0));
  struct Margin {
    PlotHorizontalAlignment h;
    PlotVerticalAlignment v;
    double dx, dy; // where the box's corner lies from the point
  };
  // Pixel y grows downwards: a bottom-aligned box has its corner 5 pixels above the point, hence
  // -5, and a top-aligned one has it 5 below.
  const Margin margins[] = {{PlotHorizontalAlignment::Left, PlotVerticalAlignment::Bottom, 5, -5},
                            {PlotHorizontalAlignment::Right, PlotVerticalAlignment::Top, -5, 5}};
  for (const Margin& m : margins) {
    a.SetAlignment(m.h, m.v);
    a.SetOuterMargin(5.0);
    const QRectF box = a.BoxRect();
    const double cornerX = m.h == PlotHorizontalAlignment::Left ? box.left() : box.right();
    const double cornerY = m.v == PlotVerticalAlignment::Top ? box.top() : box.bottom();
    EXPECT_NEAR(cornerX - point.x(), m.dx, 1.0);
    EXPECT_NEAR(cornerY - point.y(), m.dy, 1.0);
    const QImage image = surface.RenderImage();
    const QPoint inside = box.center().toPoint();
    // Half of the 5 pixel margin in each direction, so a box drawn without its margin would cover
    // this pixel and turn it red.
    const QPoint gap = (point + QPointF(m.dx / 2, m.dy / 2)).toPoint(); // between point and box
    EXPECT_EQ(QColor(image.pixel(inside)), QColor(Qt::red));
    EXPECT_NE(QColor(image.pixel(gap)), QColor(Qt::red));
  }
}

TEST_F(PlotSurfaceObjects, TraceKeepsNullGapsAndDataRange) {
  PlotTrace& t = *surface.Trace(surface.AddTrace());
  const double nan = std::nan("");
  const std::vector<double> x{0, 1, 2, 3, 4};
  const std::vector<double> y{5, -2, nan, 7, 1};
  t.SetData(x, y);
  EXPECT_EQ(t.Count(), 5u);
  EXPECT_TRUE(std::isnan(t.Y(2)));
  // The NaN at index 2 takes no part in the range: of 5, -2, 7 and 1 the ends are -2 and 7. It
  // still counts as a point.
  EXPECT_DOUBLE_EQ(t.DataMinY(), -2.0);
  EXPECT_DOUBLE_EQ(t.DataMaxY(), 7.0);
  EXPECT_DOUBLE_EQ(t.DataMinX(), 0.0);
  EXPECT_DOUBLE_EQ(t.DataMaxX(), 4.0);
  t.AddXY(5, -9);
  // A point added singly widens the range as well, from -2 down to -9.
  EXPECT_DOUBLE_EQ(t.DataMinY(), -9.0);
  // X now holds 0 to 5. The first point not left of 2.5 is the one at 3, which has index 3.
  EXPECT_EQ(t.LowerBound(2.5), 3u);
  // Points handed over unsorted are put in X order.
  t.SetData(std::vector<double>{3, 1, 2}, std::vector<double>{30, 10, 20});
  // 3, 1, 2 becomes 1, 2, 3 and the Y values travel along, so 30 ends up last.
  EXPECT_DOUBLE_EQ(t.X(0), 1.0);
  EXPECT_DOUBLE_EQ(t.Y(2), 30.0);
  // Points shared with their owner are drawn as they are, with the range
  // found where they were made; a trace of nulls has no range.
  const auto nulls = std::make_shared<const std::vector<double>>(5, nan);
  t.SetShared(x, nulls, TraceRange::Of(x, *nulls));
  EXPECT_EQ(t.Count(), 5u);
  // The X range is NaN as well, although the X values are real numbers: points without a Y do not
  // count for either axis.
  EXPECT_TRUE(std::isnan(t.DataMinY()) && std::isnan(t.DataMaxX()));
  t.Clear();
  EXPECT_EQ(t.Count(), 0u);
  EXPECT_TRUE(std::isnan(t.DataMaxY()));
}

// A refresh with as many points as before writes over the old ones; with
// another count it replaces them. Either way nothing of the old points or
// their range is left.
TEST_F(PlotSurfaceObjects, TraceRefreshLeavesNothingOfTheOldPoints) {
  // Takes the input as handed over and the points expected back, with the range that must result.
  struct Case {
    const char* what;
    std::vector<double> x, y;
    std::vector<double> xs, ys; // in X order
    double minY, maxY;
  };
  const double nan = std::nan("");
  // The old trace has three points, so the first two cases match its count and the last two do
  // not. The unsorted case also has to carry a NaN from the front to the end.
  const std::vector<Case> cases{
      {"same count, ascending", {10, 11, 12}, {1, 2, 3}, {10, 11, 12}, {1, 2, 3}, 1, 3},
      {"same count, unsorted", {12, 10, 11}, {nan, 1, 2}, {10, 11, 12}, {1, 2, nan}, 1, 2},
      {"fewer points", {4, 5}, {-1, -2}, {4, 5}, {-1, -2}, -2, -1},
      {"more points", {0, 1, 2, 3}, {8, 9, 8, 9}, {0, 1, 2, 3}, {8, 9, 8, 9}, 8, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlotTrace& t = *surface.Trace(surface.AddTrace());
    // These old values reach from -50 to 50, while the new ones stay within -2 to 9, so an extreme
    // left over from the old range would show.
    t.SetData(std::vector<double>{0, 1, 2}, std::vector<double>{-50, 50, 0});
    t.SetData(c.x, c.y);
    ASSERT_EQ(t.Count(), c.xs.size());
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_DOUBLE_EQ(t.X(i), c.xs[i]);
      // NaN is not equal to itself, so a null needs its own check.
      if (std::isnan(c.ys[i]))
        EXPECT_TRUE(std::isnan(t.Y(i)));
      else
        EXPECT_DOUBLE_EQ(t.Y(i), c.ys[i]);
    }
    EXPECT_DOUBLE_EQ(t.DataMinY(), c.minY);
    EXPECT_DOUBLE_EQ(t.DataMaxY(), c.maxY);
    EXPECT_DOUBLE_EQ(t.DataMinX(), c.xs.front());
  }
}

TEST_F(PlotSurfaceObjects, AxisEventsSplitMinAndSpanAndCanBeDetached) {
  std::vector<std::pair<char, double>> events;
  surface.OnXAxisMinChange = [&](double v) { events.push_back({'m', v}); };
  surface.OnXAxisSpanChange = [&](double v) { events.push_back({'s', v}); };
  // The axis starts at 0 with span 1000, so this changes the minimum alone and the next call the
  // span alone. Each must raise just its own event.
  surface.XAxis().SetMin(100.0);
  surface.XAxis().SetSpan(500.0);
  surface.XAxis().SetMinSpan(100.0, 500.0); // unchanged: nothing
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], std::make_pair('m', 100.0));
  EXPECT_EQ(events[1], std::make_pair('s', 500.0));
  {
    // The handler is empty while this object lives and is put back at the end of the scope, so the
    // change to 0 goes unreported.
    PlotEventDetach hold(surface.OnXAxisMinChange);
    surface.XAxis().SetMin(0.0);
    EXPECT_FALSE(surface.OnXAxisMinChange);
  }
  EXPECT_EQ(events.size(), 2u);
  // 1 and not 0, because the minimum became 0 while detached and setting it again would be no
  // change.
  surface.XAxis().SetMin(1.0);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(PlotSurfaceObjects, LayersDrawInNumericOrder) {
  // Two limits of the same colour cover each other: the higher layer shows.
  const int low = surface.AddLimit();
  const int high = surface.AddLimit();
  // The limit meant to be on top is set up first and the other one after it, so the order of the
  // calls speaks for red. Only the layer numbers, 121 against 96, can make green show.
  for (auto [index, color, layer] : {std::tuple{high, QColor(Qt::green), 121}, {low, QColor(Qt::red), 96}}) {
    PlotLimit& l = *surface.Limit(index);
    l.SetStyle(PlotLimitStyle::BandX);
    l.SetLine1Position(400.0);
    l.SetLine2Position(600.0);
    l.SetColor(color);
    l.SetFillStyle(Qt::SolidPattern);
    l.SetLayer(layer);
  }
  surface.Limit(low)->SetLayer(110); // still below 121
  const QImage image = surface.RenderImage();
  // 500 is the middle of both bands, so this pixel belongs to whichever is drawn last.
  const QPoint centre(static_cast<int>(surface.XAxis().PositionToPixels(500.0)), surface.DataViewRect().center().y());
  EXPECT_EQ(QColor(image.pixel(centre)), QColor(Qt::green));
  // A number past the highest layer is accepted too and still lies over 121.
  surface.Limit(low)->SetLayer(PlotHighestLayer + 5);
  EXPECT_EQ(QColor(surface.RenderImage().pixel(centre)), QColor(Qt::red));

  // Within one layer the one put there last is on top, for the eye and for
  // the mouse; changing a property does not reorder them.
  surface.Limit(low)->SetLayer(121);
  surface.Limit(high)->SetColor(Qt::blue);
  surface.Limit(low)->SetColor(Qt::yellow);
  EXPECT_EQ(QColor(surface.RenderImage().pixel(centre)), QColor(Qt::yellow));
  int line = 0;
  const QPointF onLine1(surface.XAxis().PositionToPixels(400.0), centre.y());
  EXPECT_EQ(surface.LimitAt(onLine1, &line), surface.Limit(low)->Handle());
  EXPECT_EQ(line, 1);
}

// A limit set property by property, and set again to what it already shows,
// draws exactly what its properties say: a change of one keeps the others,
// also across a change of style and while it is hidden.
TEST_F(PlotSurfaceObjects, LimitDrawsWhatItsPropertiesSay) {
  // Taken before the limit exists: where nothing should be drawn, the pixel must equal the one in
  // this picture.
  const QImage empty = surface.RenderImage();
  PlotLimit& limit = *surface.Limit(surface.AddLimit());
  const int y = surface.DataViewRect().center().y();
  const auto at = [&](double x) { return QPoint(static_cast<int>(surface.XAxis().PositionToPixels(x)), y); };
  const auto background = [&](double x) { return QColor(empty.pixel(at(x))); };
  struct Step {
    const char* what;
    std::function<void()> change;
    double x;
    bool drawn;
  };
  const Step steps[] = {
      {"a solid band",
       [&] {
         limit.SetStyle(PlotLimitStyle::BandX);
         limit.SetLine1Position(400.0);
         limit.SetLine2Position(600.0);
         limit.SetColor(Qt::red);
         limit.SetFillStyle(Qt::SolidPattern);
       },
       500.0, true},
      {"hidden", [&] { limit.SetVisible(false); }, 500.0, false},
      {"moved while hidden", [&] { limit.SetLine2Position(800.0); }, 700.0, false},
      {"shown again where it was moved", [&] { limit.SetVisible(true); }, 700.0, true},
      {"set to the same values",
       [&] {
         limit.SetVisible(true);
         limit.SetLine2Position(800.0);
         limit.SetColor(Qt::red);
       },
       700.0, true},
      {"hidden, then made a line",
       [&] {
         limit.SetVisible(false);
         limit.SetStyle(PlotLimitStyle::LineX);
       },
       400.0, false},
      {"the line shown at line 1", [&] { limit.SetVisible(true); }, 400.0, true},
      {"the line moved", [&] { limit.SetLine1Position(300.0); }, 400.0, false},
  };
  // A line between pixel centres is drawn smoothed: red over the background.
  const auto reddish = [](const QColor& c) { return c.red() > 50 && c.green() == 0 && c.blue() == 0; };
  for (const Step& step : steps) {
    step.change();
    const QColor seen(surface.RenderImage().pixel(at(step.x)));
    if (step.drawn)
      EXPECT_TRUE(reddish(seen)) << step.what << ": " << seen.name().toStdString();
    else
      EXPECT_EQ(seen, background(step.x)) << step.what;
  }
  // The last step showed only that the line had left 400; this shows that it arrived at 300.
  EXPECT_TRUE(reddish(QColor(surface.RenderImage().pixel(at(300.0)))));
}

} // namespace
