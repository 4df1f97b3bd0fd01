/*
 * Plays a user's mouse on a shown plot window: zoom box, wheel, right click, cursor readout and
 * the lines of an exclusion area. MousePlot turns shares of the data view or X positions into
 * window points, finds the widget there and sends it the event. The cases note axes, boxes or
 * lines beforehand and compare them afterwards, with tolerances because the mouse moves in whole
 * pixels. AreaMousePlot adds an area placed by shares of the view, so its lines can be reached at
 * any axis range.
 */
#include "kr5/plot/TFormPlot.h"

#include "kr5/core/AnnotationInfo.h"
#include "kr5/plot/tools/PlotPointerTool.h"
#include "kr5/plot/tools/PlotZoomTool.h"
#include "tests/kr5/channels/PlotFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A plot window on the screen with a captured block in channel 1. The mouse
// goes where a user's would: to whatever widget the window shows at a point
// of the data view, found by hit-testing the window, never to a handler.
struct MousePlot : PlotFixture {
  explicit MousePlot(int plotType) {
    plot->resize(900, 600);
    // The window must be on show before the mouse is used, since childAt passes over hidden
    // widgets.
    plot->show();
    plot->SetPlotType(plotType);
    plot->Connect(1);
    link.Send(SineCodes(4096, 401, 2000.0, 2048.0));
    QApplication::processEvents();
  }

  // A point of the data view, in the window's coordinates, moved from its
  // centre by a share of its size.
  QPoint view(double dx = 0.0, double dy = 0.0) const {
    // The shares count from the centre: with a view 500 wide, -0.2 is 100 pixels to the left, and
    // 0.5 would reach the edge.
    const QRect rect = plot->Plot->DataViewRect();
    const QPoint inSurface =
        rect.center() + QPoint(static_cast<int>(dx * rect.width()), static_cast<int>(dy * rect.height()));
    return plot->Plot->mapTo(plot.get(), inSurface);
  }
  // The widget under a point of the window and the point in its terms.
  std::pair<QWidget*, QPoint> hit(QPoint at) const {
    // A point over no child widget gives null and fails the case; the point is then handed back
    // unmapped, as there is no widget to map into.
    QWidget* target = plot->childAt(at);
    EXPECT_NE(target, nullptr);
    return {target, target ? target->mapFrom(plot.get(), at) : at};
  }
  void press(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const auto [target, local] = hit(at);
    QTest::mousePress(target, button, keys, local);
  }
  void move(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const auto [target, local] = hit(at);
    QTest::mouseEvent(QTest::MouseMove, target, Qt::NoButton, keys, local);
  }
  void release(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const auto [target, local] = hit(at);
    QTest::mouseRelease(target, button, keys, local);
    // Work that the release has posted is done before the caller looks at the plot.
    QApplication::processEvents();
  }
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    press(from, Qt::LeftButton, keys);
    // The way is covered in quarters: from 100 to 180 the moves go to 120, 140, 160 and 180. The
    // last one reaches the end point, so the release happens where the pointer already is.
    for (int step = 1; step <= 4; ++step)
      move(from + (to - from) * step / 4, keys);
    release(to, Qt::LeftButton, keys);
  }
  void wheel(QPoint at, int degrees) {
    const auto [target, local] = hit(at);
    // Qt counts wheel angles in eighths of a degree, so 15 degrees become 120, one notch of a
    // common wheel. A positive angle zooms in.
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, degrees * 8), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
  }
  // The pixel column of an X position, in the window's coordinates.
  QPoint atX(double x) const {
    // The cast drops the fraction of a pixel, so the point can lie up to one pixel off the
    // position asked for.
    const QPoint inSurface(static_cast<int>(plot->Plot->XAxis().PositionToPixels(x)),
                           plot->Plot->DataViewRect().center().y());
    return plot->Plot->mapTo(plot.get(), inSurface);
  }
};

struct Spans {
  double x;
  double y;
};

Spans spans(const TFormPlot& plot) { return {plot.Plot->XAxis().Span(), plot.Plot->YAxis().Span()}; }

class PlotMouse : public ::testing::TestWithParam<int> {};

TEST_P(PlotMouse, ADragAcrossTheCentreZoomsIntoTheBoxAndTheSlidersFollow) {
  MousePlot f(GetParam());
  const Spans before = spans(*f.plot);
  const int xSlider = f.plot->Zoom().VrSliderZoomXAxis->value();
  const QPoint from = f.view(-0.2, -0.2);
  const QPoint to = f.view(0.2, 0.2);
  // The position under the press is read before the drag, because the zoom changes which position
  // belongs to that pixel.
  const double left = f.plot->Plot->XAxis().PixelsToPosition(f.plot->Plot->mapFrom(f.plot.get(), from).x());
  f.drag(from, to);

  const Spans after = spans(*f.plot);
  // The box runs from -0.2 to 0.2 of the view both ways, so 0.4 of each span is left: about 400 of
  // 1000, give or take 50.
  EXPECT_NEAR(after.x, 0.4 * before.x, 0.05 * before.x);
  EXPECT_NEAR(after.y, 0.4 * before.y, 0.05 * before.y);
  EXPECT_NEAR(f.plot->Plot->XAxis().Min(), left, 0.02 * before.x);
  EXPECT_GT(f.plot->Zoom().VrSliderZoomXAxis->value(), xSlider);
  // The box is done: the next press starts afresh in select mode.
  EXPECT_EQ(f.plot->Plot->PointerMode(), kr::PlotPointerMode::Select);
}

TEST_P(PlotMouse, TheWheelAtTheCentreZoomsInAndOutAboutThePointer) {
  MousePlot f(GetParam());
  const Spans before = spans(*f.plot);
  const QPoint centre = f.view();
  const double middle = f.plot->Plot->XAxis().PixelsToPosition(f.plot->Plot->mapFrom(f.plot.get(), centre).x());
  f.wheel(centre, 15);
  const Spans in = spans(*f.plot);
  EXPECT_LT(in.x, before.x);
  EXPECT_LT(in.y, before.y);
  // The pixel is the same as before the zoom, so an unchanged position there means that the view
  // grew around the pointer and not around some other point.
  EXPECT_NEAR(f.plot->Plot->XAxis().PixelsToPosition(f.plot->Plot->mapFrom(f.plot.get(), centre).x()), middle,
              0.01 * before.x);
  // One notch back has to undo the first, so the span is held to a far tighter tolerance than
  // pixels would allow.
  f.wheel(centre, -15);
  EXPECT_NEAR(f.plot->Plot->XAxis().Span(), before.x, 1e-6 * before.x);
}

TEST_P(PlotMouse, ARightClickAtTheCentreOpensThePlotsMenu) {
  MousePlot f(GetParam());
  const Spans before = spans(*f.plot);
  f.press(f.view(), Qt::RightButton);
  f.release(f.view(), Qt::RightButton);
  QMenu* popup = f.plot->Menu("AdvPopupMenuPlot");
  EXPECT_EQ(QApplication::activePopupWidget(), popup);
  // An open popup takes the mouse and the keys, so it is closed before the case goes on.
  popup->close();
  EXPECT_DOUBLE_EQ(spans(*f.plot).x, before.x) << "a right click zooms nothing";
}

TEST_P(PlotMouse, TheCursorReadoutFollowsThePointerOverTheCentre) {
  MousePlot f(GetParam());
  kr::PlotAnnotation& box = *f.plot->Pointer().CursorReadoutAnnotation->Annotation;
  f.move(f.view());
  EXPECT_FALSE(box.Visible()) << "off until its command is checked";
  f.plot->Action("ActionCursorReadout")->setChecked(true);
  // Left of the centre: the box stands to the right of the pointer, and
  // follows it.
  f.move(f.view(-0.3));
  ASSERT_TRUE(box.Visible());
  const double first = box.X();
  const QString firstText = box.Text();
  f.move(f.view(-0.1));
  // The pointer went from 0.3 to 0.1 left of the centre, thus to the right, and the box must move
  // the same way with a new text.
  EXPECT_GT(box.X(), first);
  EXPECT_NE(box.Text(), firstText);
}

// Each PlotMouse case runs once for plot type 1 and once for type 2.
INSTANTIATE_TEST_SUITE_P(TimeDomainAndFFT, PlotMouse, ::testing::Values(1, 2));

// An FFT plot with an exclusion area on channel 1 across the middle of the
// view.
struct AreaMousePlot : MousePlot {
  AreaMousePlot() : MousePlot(2) {
    channel(1).AddFFTExclusionArea();
    const kr::PlotAxis& x = plot->Plot->XAxis();
    // On a view from 0 to 1000 the lines stand at 300 and 600, far enough apart that a press meets
    // one of them, with room to drag on either side.
    area().SetLine1Position(x.Min() + 0.3 * x.Span());
    area().SetLine2Position(x.Min() + 0.6 * x.Span());
    QApplication::processEvents();
  }
  kr::PlotLimit& area() const { return *channel(1).Areas.ExclusionAreas.at(0)->Limit; }
};

TEST(PlotMouseLimits, DraggingOneLineOfAnAreaMovesThatLineAndReprocessesTheChannelOnce) {
  AreaMousePlot f;
  int heard = 0;
  // The counter is put in as the callback, so the case learns how many moves are reported.
  f.plot->Pointer().OnChannelLimitMoved = [&heard](TFormPlotChannel&, kr::PlotHandle, double) { ++heard; };
  const double line2 = f.area().Line2Position();
  // The line goes from 0.3 to 0.2 of the view, away from the second line, which must stay where it
  // is.
  const double to = f.area().Line1Position() - 0.1 * f.plot->Plot->XAxis().Span();
  const Spans before = spans(*f.plot);
  f.drag(f.atX(f.area().Line1Position()), f.atX(to));

  EXPECT_NEAR(f.area().Line1Position(), to, 0.01 * before.x);
  EXPECT_DOUBLE_EQ(f.area().Line2Position(), line2);
  EXPECT_DOUBLE_EQ(spans(*f.plot).x, before.x) << "a line drag draws no zoom box";
  EXPECT_TRUE(f.plot->Pointer().TimerLimitLineMoved->isActive());
  // The report waits on a timer. Stopping it and calling its handler directly spares the case the
  // wait and keeps the timer from reporting a second time, so the four moves of the drag must come
  // out as one report.
  f.plot->Pointer().TimerLimitLineMoved->stop();
  f.plot->Pointer().TimerLimitLineMovedTimer();
  EXPECT_EQ(heard, 1);
}

TEST(PlotMouseLimits, AShiftDragOfALineMovesTheWholeArea) {
  AreaMousePlot f;
  const double width = f.area().Line2Position() - f.area().Line1Position();
  // Both lines should move by this much, from 0.3 and 0.6 of the view to 0.35 and 0.65, so the
  // width between them stays the same.
  const double shift = 0.05 * f.plot->Plot->XAxis().Span();
  const double line1 = f.area().Line1Position();
  f.drag(f.atX(line1), f.atX(line1 + shift), Qt::ShiftModifier);

  EXPECT_NEAR(f.area().Line1Position(), line1 + shift, 0.01 * width);
  EXPECT_NEAR(f.area().Line2Position() - f.area().Line1Position(), width, 0.01 * width);
}

TEST(PlotMouseLimits, APressedLineShowsInItsInverseColourUntilReleased) {
  AreaMousePlot f;
  const QColor colour = f.area().Color();
  // Press and release use the same point with no move between, so the colour is the one thing
  // expected to change.
  const QPoint at = f.atX(f.area().Line2Position());
  f.press(at, Qt::LeftButton);
  // Each part is taken from 255: a line of 255, 0, 0 shows as 0, 255, 255 while it is held.
  EXPECT_EQ(f.area().Color(), QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue()));
  f.release(at, Qt::LeftButton);
  EXPECT_EQ(f.area().Color(), colour);
}

} // namespace
