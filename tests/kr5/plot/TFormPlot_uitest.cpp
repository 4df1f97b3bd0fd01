#include "kr5/plot/TFormPlot.h"

#include "tests/kr5/channels/PlotFixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// A shown plot window whose channel 1 takes the captured blocks.
struct ShownPlot : PlotFixture {
  ShownPlot() {
    plot->resize(900, 600);
    plot->show();
    plot->Connect(1);
    QApplication::processEvents();
  }

  void capture() { link.Send(SineCodes(4096, 401, 2000.0, 2048.0)); }

  QAction* typeAction(int plotType) const {
    const std::map<int, QAction*> actions{{1, plot->Action("ActionTimeDomain")}, {2, plot->Action("ActionFFT")},
                                          {3, plot->Action("ActionHistogram")},  {4, plot->Action("ActionINL")},
                                          {5, plot->Action("ActionDNL")},        {6, plot->Action("Action2ToneFFT")}};
    return actions.at(plotType);
  }

  // The share of the trace's points that lie inside the axes' ranges.
  double shownShare() const {
    const kr::PlotTrace& trace = *channel(1).PlotChannel;
    const kr::PlotAxis& x = plot->Plot->XAxis();
    const kr::PlotAxis& y = plot->Plot->YAxis();
    const std::size_t n = trace.Count();
    std::size_t inside = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double px = trace.X(i);
      const double py = trace.Y(i);
      inside += px >= x.Min() && px <= x.Max() && py >= y.Min() && py <= y.Max() ? 1 : 0;
    }
    return n == 0 ? 0.0 : static_cast<double>(inside) / static_cast<double>(n);
  }
};

// Whether a part of the image holds anything drawn over the background.
bool drawnIn(const QImage& image, const QRect& area, QRgb background) {
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (image.pixel(x, y) != background)
        return true;
  return false;
}

TEST(TFormPlot, BothAxesShowTheirValuesAfterACapture) {
  for (const int plotType : {1, 2}) {
    ShownPlot shown;
    shown.typeAction(plotType)->trigger();
    shown.capture();
    kr::PlotSurface& surface = *shown.plot->Plot;
    const QImage image = surface.RenderImage();
    const QRect view = surface.DataViewRect();
    const QRgb background = surface.BackgroundColor().rgb();
    // Past the tick marks: only the numbers are drawn there.
    const int ticks = std::max(surface.XAxis().MajorTickLength(), surface.XAxis().MinorTickLength()) + 2;
    EXPECT_TRUE(drawnIn(image, QRect(view.left(), view.bottom() + ticks, view.width(), image.height()), background))
        << "X axis of plot type " << plotType;
    EXPECT_TRUE(drawnIn(image, QRect(0, view.top(), view.left() - ticks, view.height()), background))
        << "Y axis of plot type " << plotType;
  }
}

// The share of a block's points the view shows once the plot has rescaled:
// a time-domain plot opens a block on its first tenth, the others show all.
double viewedShare(int plotType) { return plotType == 1 ? 0.09 : 0.9; }

TEST(TFormPlot, EveryChangeOfPlotTypeAfterACaptureShowsTheTrace) {
  for (int from = 1; from <= 6; ++from) {
    for (int to = 1; to <= 6; ++to) {
      if (from == to)
        continue;
      ShownPlot shown;
      shown.typeAction(from)->trigger();
      shown.capture();
      EXPECT_GT(shown.shownShare(), viewedShare(from)) << from << " captured";
      shown.typeAction(to)->trigger();
      ASSERT_EQ(shown.plot->PlotType, to);
      EXPECT_GT(shown.shownShare(), viewedShare(to)) << from << " then " << to;
      shown.capture();
      EXPECT_GT(shown.shownShare(), viewedShare(to)) << from << " then " << to << " captured";
      shown.typeAction(from)->trigger();
      EXPECT_GT(shown.shownShare(), viewedShare(from)) << from << " then " << to << " and back";
    }
  }
}

TEST(TFormPlot, PlotTypeButtonsToggledThroughTheAccessibilityInterfaceSwitchTheType) {
  ShownPlot shown;
  shown.capture();
  // INL and DNL are reached from the tool bar as the histogram is.
  for (const int plotType : {2, 6, 3, 4, 5, 1}) {
    QWidget* button = shown.plot->ToolBar->widgetForAction(shown.typeAction(plotType));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(shown.plot->PlotType, plotType);
    EXPECT_TRUE(shown.typeAction(plotType)->isChecked());
  }
}

// The histogram and the INL and DNL drawn from it are offered together, for
// samples no wider than the histogram's limit.
TEST(TFormPlot, TheCodeViewsAreOfferedTogetherForSamplesWithinTheHistogramLimit) {
  PlotFixture f;
  f.environment.MaxHistogramSampleWidth = 10;
  f.plot.reset();
  f.plot.reset(CreatePlotWindow(f.session, &f.info, 1, f.environment));
  const struct {
    int width;
    bool offered;
  } cases[] = {{12, false}, {10, true}, {16, false}, {8, true}};
  for (const auto& c : cases) {
    f.link.hardwareWidth = c.width;
    f.channel(1).Model.SetSampleWidth(c.width);
    for (const char* command : {"ActionHistogram", "ActionINL", "ActionDNL"})
      EXPECT_EQ(f.plot->Action(command)->isEnabled(), c.offered) << command << " at " << c.width << " bits";
  }
}

TEST(TFormPlot, EachNewWindowOfARunTakesItsOwnName) {
  PlotFixture first;
  PlotFixture second;
  EXPECT_NE(first.plot->PlotName, second.plot->PlotName);
  EXPECT_NE(first.plot->PlotFileName, second.plot->PlotFileName);
}

} // namespace
