/*
 * Drives a plot surface with synthetic mouse events and checks which handlers fire and how limits
 * and annotations move. The fixture turns presses, moves and releases into calls of the inherited
 * send, and takes target pixels from the surface's own conversions, so the tests can aim at axis
 * values instead of fixed coordinates. A drag has to be sent as press, move with the button held,
 * then release. Handlers append to local vectors or counters, which are compared with the expected
 * events once a gesture is over.
 */
#include "platform/plot/PlotEventDetach.h"
#include "platform/plot/PlotSurface.h"

#include "tests/support/ShownPlotSurface.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kr;

namespace {

class PlotSurfaceMouse : public kr::test::ShownPlotSurface {
protected:
  // The button goes in twice: as the one that changed and as part of the held set, because Qt
  // counts a button as held from its own press on. A release therefore passes an empty held set.
  void press(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    send(QEvent::MouseButtonPress, at, button, button);
  }
  // Without buttons this is a hover; a drag has to name the held button here, since a move has no
  // changed button of its own.
  void move(QPointF at, Qt::MouseButtons buttons = Qt::NoButton) { send(QEvent::MouseMove, at, Qt::NoButton, buttons); }
  void release(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }
  // Mixes two scales: x is an axis value, y a percentage of the data view's height counted from
  // the bottom. The 0 in the percent point is a filler, as only its y is used.
  QPointF onX(double value, double yPercent = 50.0) const {
    return {surface.XAxis().PositionToPixels(value), surface.DataViewPercentToPixel(QPointF(0, yPercent)).y()};
  }

  PlotLimit& band(double from, double to) {
    PlotLimit& l = *surface.Limit(surface.AddLimit());
    l.SetStyle(PlotLimitStyle::BandX);
    l.SetLine1Position(from);
    l.SetLine2Position(to);
    l.SetFillStyle(Qt::FDiagPattern);
    l.SetUserCanMove(true);
    return l;
  }
};

TEST_F(PlotSurfaceMouse, DraggingABandLineReportsItsNewPosition) {
  // An object before the band is deleted first: the events still name the band.
  const int first = surface.AddLimit();
  // The band has index 1 until the deletion makes it 0. The reference is used after that shift, so
  // it has to stay valid when another limit is deleted.
  PlotLimit& area = band(200.0, 600.0);
  surface.DeleteLimit(first);
  std::vector<std::tuple<int, PlotHandle, double>> moves;
  surface.OnLimitLine1PositionChange = [&](PlotHandle h, double v) { moves.push_back({1, h, v}); };
  surface.OnLimitLine2PositionChange = [&](PlotHandle h, double v) { moves.push_back({2, h, v}); };

  press(onX(600.0));
  move(onX(700.0), Qt::LeftButton);
  release(onX(700.0));
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(std::get<0>(moves[0]), 2);
  EXPECT_EQ(std::get<1>(moves[0]), area.Handle());
  // One pixel is worth 1000 / width axis units, so a line dragged by pixels can miss 700 by that
  // much: 2 units on a view 500 pixels wide.
  EXPECT_NEAR(std::get<2>(moves[0]), 700.0, 1000.0 / surface.DataViewRect().width() + 1e-9);
  EXPECT_DOUBLE_EQ(area.Line2Position(), std::get<2>(moves[0]));
  EXPECT_DOUBLE_EQ(area.Line1Position(), 200.0);

  press(onX(200.0));
  move(onX(100.0), Qt::LeftButton);
  release(onX(100.0));
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(std::get<0>(moves[1]), 1);
  EXPECT_NEAR(area.Line1Position(), 100.0, 2.0);

  // Detached: the line still moves, nothing is reported.
  {
    PlotEventDetach hold1(surface.OnLimitLine1PositionChange);
    PlotEventDetach hold2(surface.OnLimitLine2PositionChange);
    // The earlier drag left the line only near 100, so the press aims at where it really is.
    press(onX(area.Line1Position()));
    move(onX(300.0), Qt::LeftButton);
    release(onX(300.0));
  }
  EXPECT_EQ(moves.size(), 2u);
  EXPECT_NEAR(area.Line1Position(), 300.0, 2.0);
}

TEST_F(PlotSurfaceMouse, FixedAndDisabledLimitsDoNotMove) {
  PlotLimit& fixed = band(200.0, 600.0);
  fixed.SetUserCanMove(false);
  int reported = 0;
  surface.OnLimitLine1PositionChange = [&](PlotHandle, double) { ++reported; };
  press(onX(200.0));
  move(onX(300.0), Qt::LeftButton);
  release(onX(300.0));
  // Movable again, so in this second drag only the disabled state can hold the line.
  fixed.SetUserCanMove(true);
  fixed.SetEnabled(false);
  press(onX(200.0));
  move(onX(300.0), Qt::LeftButton);
  release(onX(300.0));
  EXPECT_EQ(reported, 0);
  EXPECT_DOUBLE_EQ(fixed.Line1Position(), 200.0);
}

TEST_F(PlotSurfaceMouse, HoverNamesTheObjectUnderThePointer) {
  PlotLimit& line = *surface.Limit(surface.AddLimit());
  line.SetStyle(PlotLimitStyle::LineX);
  line.SetLine1Position(250.0);
  PlotAnnotation& label = *surface.Annotation(surface.AddAnnotation());
  label.SetText("Label");
  label.SetReference(PlotReference::DataView);
  label.SetPosition(70.0, 80.0);
  std::vector<PlotHandle> limits, annotations;
  int dataView = 0;
  surface.OnMouseMoveLimit = [&](PlotHandle h, Qt::KeyboardModifiers, int, int) { limits.push_back(h); };
  surface.OnMouseMoveAnnotation = [&](PlotHandle h, Qt::KeyboardModifiers, int, int) { annotations.push_back(h); };
  surface.OnMouseMoveDataView = [&](Qt::KeyboardModifiers, int, int) { ++dataView; };

  // Two pixels beside the line still hit it. The three moves cross the line, the label and empty
  // space; the label is the one that keeps the event from the data view.
  move(onX(250.0) + QPointF(2, 0));
  move(label.BoxRect().center());
  move(onX(500.0, 20.0));
  EXPECT_EQ(limits, std::vector<PlotHandle>{line.Handle()});
  EXPECT_EQ(annotations, std::vector<PlotHandle>{label.Handle()});
  EXPECT_EQ(dataView, 2); // over the line and over empty data view

  // Hidden objects are not hovered.
  label.SetVisible(false);
  line.SetVisible(false);
  move(onX(250.0));
  // 700 at 80 percent is where the label was anchored, 70 percent along an axis from 0 to 1000.
  move(onX(700.0, 80.0));
  EXPECT_EQ(limits.size(), 1u);
  EXPECT_EQ(annotations.size(), 1u);
}

TEST_F(PlotSurfaceMouse, ClicksOnAnnotationsAndTheDataView) {
  PlotAnnotation& below = *surface.Annotation(surface.AddAnnotation());
  PlotAnnotation& above = *surface.Annotation(surface.AddAnnotation());
  for (PlotAnnotation* a : {&below, &above}) {
    a->SetText("Overlapping");
    a->SetPosition(40.0, 60.0);
    a->SetPopupEnabled(true);
  }
  below.SetLayer(121); // the higher layer is on top, whatever the order
  above.SetLayer(120);
  std::vector<std::pair<char, PlotHandle>> events;
  int dataViewPopups = 0;
  surface.OnAnnotationClick = [&](PlotHandle h) { events.push_back({'c', h}); };
  surface.OnAnnotationPopupMenu = [&](PlotHandle h, QPoint) { events.push_back({'p', h}); };
  surface.OnPopupMenuDataView = [&](QPoint) { ++dataViewPopups; };

  const QPointF on = below.BoxRect().center();
  press(on);
  release(on);
  press(on, Qt::RightButton);
  EXPECT_EQ(events.size(), 1u); // the menu opens on the release
  release(on, Qt::RightButton);
  EXPECT_EQ(events, (std::vector<std::pair<char, PlotHandle>>{{'c', below.Handle()}, {'p', below.Handle()}}));
  EXPECT_EQ(dataViewPopups, 0);

  // Without its own menu an annotation's right click is the data view's.
  below.SetPopupEnabled(false);
  above.SetPopupEnabled(false);
  // The window's release handler (back to select mode) runs before the menu.
  std::vector<std::string> order;
  surface.OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { order.push_back("up"); };
  surface.OnPopupMenuDataView = [&](QPoint) {
    ++dataViewPopups;
    order.push_back("menu");
  };
  // Both annotations lie under the pointer but neither has a menu now, so the events list must
  // stay at its two earlier entries.
  press(on, Qt::RightButton);
  release(on, Qt::RightButton);
  EXPECT_EQ(dataViewPopups, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"up", "menu"}));
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(PlotSurfaceMouse, MovableAnnotationFollowsADrag) {
  PlotAnnotation& a = *surface.Annotation(surface.AddAnnotation());
  a.SetText("Drag me");
  a.SetReference(PlotReference::XChannelYDataView);
  a.SetPosition(200.0, 50.0);
  a.SetUserCanMove(true);
  int clicks = 0;
  std::vector<PlotHandle> moved;
  surface.OnAnnotationClick = [&](PlotHandle) { ++clicks; };
  surface.OnAnnotationMoved = [&](PlotHandle h) { moved.push_back(h); };
  const QPointF from = a.BoxRect().center();
  // The pixel distance of 300 axis units. Moving by a distance keeps the result free of where in
  // the box the drag took hold: 200 + 300 gives 500.
  const double dx = surface.XAxis().PositionToPixels(500.0) - surface.XAxis().PositionToPixels(200.0);
  press(from);
  // Two moves make one drag, which must report the annotation once and not count as a click.
  move(from + QPointF(dx / 2, 0), Qt::LeftButton);
  move(from + QPointF(dx, 0), Qt::LeftButton);
  release(from + QPointF(dx, 0));
  EXPECT_NEAR(a.X(), 500.0, 3.0);
  EXPECT_NEAR(a.Y(), 50.0, 0.5);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(moved, std::vector<PlotHandle>{a.Handle()});
}

} // namespace
