/*
 * Calls the pointer handlers of a plot window directly, with pixel positions and limit handles,
 * and reads back the annotations, limits and timers they change. PointerPlot supplies a shown
 * window of known size with a block on channel 1, since the pixel positions need a laid-out data
 * view and the readouts need points. Limit moves and resizes take effect through timers, so those
 * tests wait in runUntil for the result.
 */
#include "kr5/plot/TFormPlot.h"

#include "kr5/core/AnnotationInfo.h"
#include "kr5/plot/tools/PlotPointerTool.h"
#include "tests/kr5/channels/PlotFixture.h"
#include "tests/support/RunUntil.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A shown plot window whose channel 1 holds a captured block.
struct PointerPlot : PlotFixture {
  // The type is set before Connect and Send, so the block arrives in the mode under test. Events
  // are processed last, so pending show and layout work is done before a test takes pixels from
  // the view.
  explicit PointerPlot(int plotType = 1) {
    plot->resize(900, 600);
    plot->show();
    plot->SetPlotType(plotType);
    plot->Connect(1);
    link.Send(SineCodes(4096, 401, 2000.0, 2048.0));
    QApplication::processEvents();
  }
  kr::PlotAnnotation& cursorBox() { return *plot->Pointer().CursorReadoutAnnotation->Annotation; }
  // The pixel of an X position, in the middle of the view's height.
  QPoint at(double x) const {
    // Reads the axis as it is now, so a pixel taken before a change of span no longer marks the
    // same position.
    const kr::PlotAxis& axis = plot->Plot->XAxis();
    return {static_cast<int>(axis.PositionToPixels(x)), plot->Plot->DataViewRect().center().y()};
  }
  // The pixel at a share of the data view's width, in the middle of its
  // height.
  QPoint across(double share) const {
    const QRect view = plot->Plot->DataViewRect();
    return {view.left() + static_cast<int>(share * view.width()), view.center().y()};
  }
};

TEST(PlotPointer, CursorReadoutFollowsThePointerWhileItsActionIsChecked) {
  PointerPlot f;
  QAction& action = *f.plot->Action("ActionCursorReadout");
  EXPECT_TRUE(action.isCheckable());
  EXPECT_EQ(action.shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
  const QPoint pointer = f.across(0.3);
  f.plot->Pointer().PlotMouseMoveDataView(Qt::NoModifier, pointer.x(), pointer.y());
  EXPECT_FALSE(f.cursorBox().Visible());

  f.plot->Pointer().ActionCursorReadoutExecute();
  EXPECT_TRUE(action.isChecked());
  f.plot->Pointer().PlotMouseMoveDataView(Qt::NoModifier, pointer.x(), pointer.y());
  ASSERT_TRUE(f.cursorBox().Visible());
  EXPECT_TRUE(f.cursorBox().Text().endsWith(" (sample #)"));
  const double firstX = f.cursorBox().X();
  const QPoint nearer = f.across(0.1);
  f.plot->Pointer().PlotMouseMoveDataView(Qt::NoModifier, nearer.x(), nearer.y());
  EXPECT_LT(f.cursorBox().X(), firstX);
  EXPECT_EQ(f.cursorBox().PenColor(), TFormPlotChannel::ToQColor(f.channel(1).BaseColor));

  // Past the last point it goes; unchecked, it stays away.
  const QPoint beyond = f.at(4200.0);
  // The block ends at sample 4095. Widening the axis to 5000 brings 4500 into view as a place with
  // no point under it.
  f.plot->Plot->XAxis().SetMinSpan(0.0, 5000.0);
  f.plot->Pointer().PlotMouseMoveDataView(Qt::NoModifier, f.at(4500.0).x(), beyond.y());
  EXPECT_FALSE(f.cursorBox().Visible());
  const int column = f.at(1000.0).x();
  f.plot->Pointer().PlotMouseMoveDataView(Qt::NoModifier, column, pointer.y());
  // With 5000 samples over fewer than 900 pixels, one pixel covers more than five samples. The
  // expected number is therefore worked back from the column and cut to a whole sample, not taken
  // as 1000.
  const auto sample = static_cast<long long>(f.plot->Plot->XAxis().PixelsToPosition(column));
  EXPECT_TRUE(f.cursorBox().Text().endsWith(QStringLiteral("\r%1 (sample #)").arg(sample)));
  EXPECT_TRUE(f.cursorBox().Visible());
  f.plot->Pointer().ActionCursorReadoutExecute();
  EXPECT_FALSE(f.cursorBox().Visible());
}

// The moves follow one another without the event loop running, so the timer cannot fire between
// them and they end in one report.
TEST(PlotPointer, ShiftDragMovesTheWholeAreaAndTheChannelsHearOnceAfterTheLastMove) {
  PointerPlot f(2);
  std::vector<std::pair<kr::PlotHandle, double>> heard;
  f.plot->Pointer().OnChannelLimitMoved = [&heard](TFormPlotChannel&, kr::PlotHandle limit, double position) {
    heard.emplace_back(limit, position);
  };
  kr::PlotSurface& surface = *f.plot->Plot;
  kr::PlotLimit& area = *surface.Limit(surface.AddLimit());
  area.SetStyle(kr::PlotLimitStyle::BandX);
  area.SetLine1Position(1000.0);
  area.SetLine2Position(2000.0);
  area.SetUserCanMove(true);
  area.SetName("ExclusionLimit1-1");

  // Pressed, then dragged: the surface moves the dragged line before it
  // tells the window.
  surface.OnMouseDownLimit(area.Handle(), Qt::LeftButton, Qt::NoModifier, 0, 0);
  area.SetLine1Position(1100.0);
  f.plot->Pointer().PlotLimitLine1PositionChange(area.Handle(), 1100.0, true);
  area.SetLine1Position(1150.0);
  f.plot->Pointer().PlotLimitLine1PositionChange(area.Handle(), 1150.0, true);
  EXPECT_EQ(area.Line2Position(), 2150.0);
  area.SetLine2Position(2200.0);
  f.plot->Pointer().PlotLimitLine2PositionChange(area.Handle(), 2200.0, false);
  EXPECT_EQ(area.Line1Position(), 1150.0) << "without Shift only the dragged line moves";
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(f.plot->Pointer().TimerLimitLineMoved->interval(), 200);
  ASSERT_TRUE(kr::test::runUntil([&heard] { return !heard.empty(); }));
  EXPECT_FALSE(f.plot->Pointer().TimerLimitLineMoved->isActive()) << "nothing more is due";
  ASSERT_EQ(heard.size(), 1u) << "one channel holds points, and it hears once";
  EXPECT_EQ(heard[0].first, area.Handle());
  // The report carries the last position, not the 1100 or 1150 of the earlier moves.
  EXPECT_EQ(heard[0].second, 2200.0);

  // The lines of the marks are no areas.
  heard.clear();
  const int noise = surface.FindLimit("NoiseFloorLimit");
  ASSERT_GE(noise, 0);
  // Shift is given as held again, so an idle timer is due to the limit and not to the key.
  f.plot->Pointer().PlotLimitLine1PositionChange(surface.Limit(noise)->Handle(), -50.0, true);
  EXPECT_FALSE(f.plot->Pointer().TimerLimitLineMoved->isActive());
}

TEST(PlotPointer, PressedLimitShowsInverseColourUntilReleased) {
  PointerPlot f;
  kr::PlotLimit& line = *f.plot->Plot->Limit(f.plot->Plot->AddLimit());
  line.SetColor(QColor(10, 200, 30));
  // The same handler serves press and release. It takes the colour from 255, so 10, 200, 30
  // becomes 245, 55, 225, and the second call brings the first colour back. The calls must
  // therefore come in pairs.
  f.plot->Pointer().PlotMouseUpDownLimit(line.Handle());
  EXPECT_EQ(line.Color(), QColor(245, 55, 225));
  f.plot->Pointer().PlotMouseUpDownLimit(line.Handle());
  EXPECT_EQ(line.Color(), QColor(10, 200, 30));
}

TEST(PlotPointer, HoverOverAMarkLabelOpensItsReadOutFromTheSecondMove) {
  PointerPlot f(2);
  f.plot->PlotContext.FFTControls->DisplayHarmonicLabels = true;
  TFormPlotChannel& channel = f.channel(1);
  // The labels are switched on after the block was drawn, so the markers are updated by hand
  // before the annotation is expected to show.
  channel.UpdateHarmonicMarkers();
  const THarmonicMarker& fundamental = channel.HarmonicMarks.Marks[THarmonicMarksOverlay::Table(true, false)][0];
  ASSERT_TRUE(fundamental.Annotation->Visible());
  const kr::PlotHandle label = fundamental.Annotation->Handle();
  f.plot->Pointer().PlotMouseMoveAnnotation(label, Qt::NoModifier, 100, 20);
  EXPECT_FALSE(channel.HarmonicHover.Annotation()->Visible()) << "the first event only records its place";
  f.plot->Pointer().PlotMouseMoveAnnotation(label, Qt::NoModifier, 101, 20);
  EXPECT_TRUE(channel.HarmonicHover.Annotation()->Visible());
  EXPECT_TRUE(channel.HarmonicHover.Annotation()->Text().startsWith("Fundamental\r"));

  // Hidden again so that the last check cannot pass on what the label moves left behind.
  channel.HarmonicHover.Annotation()->SetVisible(false);
  f.plot->Pointer().PlotMouseMoveLimit(fundamental.Limit->Handle(), Qt::NoModifier, 100, 20);
  f.plot->Pointer().PlotMouseMoveLimit(fundamental.Limit->Handle(), Qt::NoModifier, 100, 21);
  EXPECT_TRUE(channel.HarmonicHover.Annotation()->Visible());
}

TEST(PlotPointer, ResizeReplacesTheMarksOnceWithHarmonicLabelsOn) {
  for (const bool labels : {true, false}) {
    SCOPED_TRACE(labels);
    PointerPlot f(2);
    // Set before the resizes, because the setting decides whether they leave the timer running.
    // With labels off it must stay idle.
    f.plot->PlotContext.FFTControls->DisplayHarmonicLabels = labels;
    f.plot->resize(700, 500);
    QApplication::processEvents();
    f.plot->resize(800, 550);
    QApplication::processEvents();
    EXPECT_EQ(f.plot->Pointer().TimerUpdateHarmonicLines->isActive(), labels);
    const THarmonicMarker& fundamental = f.channel(1).HarmonicMarks.Marks[THarmonicMarksOverlay::Table(true, false)][0];
    if (labels) {
      EXPECT_TRUE(kr::test::runUntil([&fundamental] { return fundamental.Annotation->Visible(); }));
    }
  }
}

} // namespace
