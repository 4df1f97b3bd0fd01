/*
 * Exclusion and inclusion areas are added, hidden, shown and removed through the menu actions of
 * an FFT window, and the tests check the resulting bands and which commands stay enabled. A
 * triggered action changes the areas of its channel and then refreshes the commands of its own
 * kind only. Exclusion bands are limits on the plot, so the plot's limit count shows whether a
 * removal is complete. A dragged line takes another path: the pointer tool notes the move and its
 * timer handler has the channel analysed again.
 */
#include "kr5/plot/TFormPlot.h"

#include "kr5/plot/tools/PlotAreaTool.h"
#include "kr5/plot/tools/PlotPointerTool.h"
#include "tests/kr5/channels/PlotFixture.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// An FFT plot with data in channels 1 and 2, channel 1 active.
struct AreaPlot : PlotFixture {
  AreaPlot() {
    // Connected before the window is made, so an alert raised during the setup would be counted
    // too.
    QObject::connect(&session, &Session::alertRequested, [this](const QString& text) { alerts << text; });
    // The fixture's own window gives way to one of plot type 2, the FFT.
    plot.reset(CreatePlotWindow(session, &info, 2, environment));
    // Channel 1 comes last so that it ends up as the active one.
    for (const int n : {2, 1}) {
      plot->Connect(n);
      link.Send(SineCodes(4096, 401, 2000.0, 2048.0));
    }
  }
  // The name must match an action exactly: an unknown one gives null, which the callers
  // dereference.
  QAction* action(const char* name) const { return plot->findChild<QAction*>(QString::fromLatin1(name)); }
  bool on(const char* name) const { return action(name)->isEnabled(); }
  QStringList alerts;
};

TEST(TFormPlotAreaMenus, AddingAnAreaToAnInactiveChannelActivatesItAndNarrowsTheCommands) {
  AreaPlot f;
  ASSERT_TRUE(f.channel(1).Active);
  // Cleared first, so that the flag found set later can only come from adding the area.
  f.channel(2).Model.Modified = false;
  const kr::PlotAxis& x = f.plot->Plot->XAxis();
  // The view is read before the area is added, because the new band covers the middle tenth of it:
  // a view from 0 to 500,000 would give lines at 225,000 and 275,000.
  const double min = x.Min(), span = x.Span();
  const int limitsBefore = f.plot->Plot->LimitCount();
  f.action("ActionFFTExclusionAreaChannel2Add")->trigger();

  EXPECT_EQ(f.alerts, QStringList{"Changing active channel to <B>2</B>."});
  EXPECT_TRUE(f.channel(2).Active);
  EXPECT_TRUE(f.channel(2).Model.Modified);
  ASSERT_EQ(f.channel(2).GetExclusionMaskCount(), 1);
  const kr::PlotLimit& band = *f.channel(2).Areas.ExclusionAreas[0]->Limit;
  EXPECT_DOUBLE_EQ(band.Line1Position(), min + 0.45 * span);
  EXPECT_DOUBLE_EQ(band.Line2Position(), min + 0.55 * span);
  // The name joins the channel number and the count of limits before this one was added.
  EXPECT_EQ(band.Name(), QStringLiteral("ExclusionLimit2-%1").arg(limitsBefore));

  EXPECT_TRUE(f.on("ActionFFTExclusionAreaChannel2Remove"));
  EXPECT_TRUE(f.on("ActionFFTExclusionAreaChannel2Hide"));
  // The channel's only area is visible, so there is nothing left to show.
  EXPECT_FALSE(f.on("ActionFFTExclusionAreaChannel2Show"));
  EXPECT_FALSE(f.on("ActionFFTExclusionAreaChannel1Remove"));
  EXPECT_TRUE(f.on("ActionFFTExclusionAreaRemoveAll"));
  EXPECT_TRUE(f.on("ActionFFTExclusionAreaHideAll"));
  EXPECT_FALSE(f.on("ActionFFTExclusionAreaShowAll"));
  EXPECT_TRUE(f.on("ActionFFTInclusionAreaRemoveAll")) << "the other kind keeps what entering FFT gave it";

  // Hiding keeps the area and only turns its band invisible, so the show and hide commands swap
  // their states.
  f.action("ActionFFTExclusionAreaChannel2Hide")->trigger();
  EXPECT_FALSE(band.Visible());
  EXPECT_TRUE(f.on("ActionFFTExclusionAreaChannel2Show"));
  EXPECT_FALSE(f.on("ActionFFTExclusionAreaChannel2Hide"));
  EXPECT_FALSE(f.on("ActionFFTExclusionAreaHideAll"));
  EXPECT_TRUE(f.on("ActionFFTExclusionAreaShowAll"));

  // The reference to the band ends here, as its area is removed; it must not be read below this
  // line.
  f.action("ActionFFTExclusionAreaRemoveAll")->trigger();
  EXPECT_EQ(f.channel(2).GetExclusionMaskCount(), 0);
  EXPECT_EQ(f.plot->Plot->LimitCount(), limitsBefore);
  EXPECT_FALSE(f.on("ActionFFTExclusionAreaChannel2Remove"));
}

TEST(TFormPlotAreaMenus, ShowAllStaysOfferedWhileFewerChannelsShowThanAreasExist) {
  AreaPlot f;
  f.action("ActionFFTInclusionAreaChannel1Add")->trigger();
  f.action("ActionFFTInclusionAreaChannel1Add")->trigger();
  EXPECT_TRUE(f.alerts.isEmpty());
  // One channel shows areas but two areas exist; 1 is less than 2, so the command stays enabled
  // although both are visible.
  EXPECT_TRUE(f.on("ActionFFTInclusionAreaShowAll"));
  EXPECT_TRUE(f.on("ActionFFTInclusionAreaHideAll"));
}

TEST(TFormPlotAreaMenus, ChannelMenusFollowTheirChannelsData) {
  AreaPlot f;
  EXPECT_TRUE(f.plot->ExclusionAreas().ChannelMenus[0]->isEnabled());
  EXPECT_TRUE(f.plot->InclusionAreas().ChannelMenus[1]->isEnabled());
  // Index 2 is channel 3, which has received no data.
  EXPECT_FALSE(f.plot->ExclusionAreas().ChannelMenus[2]->isEnabled());
}

TEST(TFormPlotAreaMenus, AMovedAreaLineReprocessesOnlyItsOwnChannel) {
  AreaPlot f;
  f.action("ActionFFTExclusionAreaChannel1Add")->trigger();
  f.action("ActionFFTExclusionAreaChannel2Add")->trigger();
  kr::PlotLimit& band1 = *f.channel(1).Areas.ExclusionAreas[0]->Limit;
  const double snr1 = f.channel(1).FFTStatistics.SNR;
  const double snr2 = f.channel(2).FFTStatistics.SNR;
  // Over most of the spectrum's noise: the SNR goes up.
  band1.SetLine1Position(f.channel(1).Model.BinWidth * 600.0);
  // The band runs from bin 600 to bin 2040 of 2048, so the tone at bin 401 stays outside and only
  // noise is excluded.
  band1.SetLine2Position(f.channel(1).Model.BinWidth * 2040.0);
  // The handler finds the area by the limit's handle. Calling the timer's handler directly spares
  // the test the wait for the timer.
  f.plot->Pointer().PlotLimitLine2PositionChange(band1.Handle(), band1.Line2Position(), false);
  f.plot->Pointer().TimerLimitLineMovedTimer();
  EXPECT_NE(f.channel(1).FFTStatistics.SNR, snr1);
  EXPECT_EQ(f.channel(2).FFTStatistics.SNR, snr2);
}

} // namespace
