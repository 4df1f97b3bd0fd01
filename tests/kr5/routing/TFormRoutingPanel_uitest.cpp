/*
 * Routes a data link to one channel of one plot window through a panel of radio buttons, and
 * checks the links themselves as well as the buttons. AddPlot gives a plot its row. Enabling a
 * row, clicking its caption or selecting a channel moves the connection there and takes it from
 * the row that had it. With several acquired channels the link goes to the plot's multichannel
 * input instead. The signal control panel adds the acquire actions, whose state depends on the
 * source, the generators and the plots listed.
 */
#include "kr5/core/Session.h"
#include "kr5/core/TSignalSourceState.h"
#include "kr5/routing/TFormRoutingPanel.h"
#include "kr5/routing/TFormRoutingUnit.h"
#include "kr5/routing/TFormSignalControlPanel.h"

#include "tests/kr5/channels/PlotFixture.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>

namespace {

// Three plot windows on one data link, each with its row in the panel.
struct ThreePlots {
  // The environment must be filled before the first window is created from it. The panel and the
  // windows are given the addresses of the infos, which the fixed array keeps in place.
  ThreePlots() {
    environment.DataLink = &link;
    environment.PlotPath = QString::fromStdString(folder.path()) + "/";
    environment.ChannelPath = environment.PlotPath;
    for (TPlotInfo& info : infos) {
      plots.emplace_back(CreatePlotWindow(session, &info, 1, environment));
      info.RoutingUnit = panel.AddPlot(&info);
    }
  }
  // The rows go while the plots still exist, since members are destroyed only after this body, the
  // plots first.
  ~ThreePlots() {
    for (TPlotInfo& info : infos)
      panel.RemovePlot(&info);
  }

  // Rows, plots and channels are numbered from 1 in these helpers and from 0 in the arrays behind
  // them.
  TFormRoutingUnit& row(int number) { return *dynamic_cast<TFormRoutingUnit*>(infos[number - 1].RoutingUnit); }
  // Whether the plot's channel takes the data link's blocks.
  bool connected(int plot, int channel) {
    return link.output.Output().IsLinked(plots[plot - 1]->Channels[channel - 1]->Model.Raw.Input());
  }
  bool anyConnected(int plot) {
    for (int channel = 1; channel <= 4; ++channel)
      if (connected(plot, channel))
        return true;
    return false;
  }
  void clickChannel(int plot, int channel) { row(plot).HTMLRadioButtonChannel[channel - 1]->click(); }
  // The link and the source state each hold the count, so both are set before the panel is told to
  // look again.
  void setAcquired(int count) {
    link.acquired = count;
    source.AcquiredChannels = count;
    panel.CheckMultipleChannelMode();
  }

  kr::test::TempFolder folder;
  kr::test::RecordingUiServices ui;
  FakeDataLink link;
  TSignalSourceState source{ssADC, 1};
  TPlotEnvironment environment;
  Session session;
  std::array<TPlotInfo, 3> infos;
  TFormRoutingPanel panel{source};
  std::vector<std::unique_ptr<TFormPlot>> plots;
};

TEST(TFormRoutingPanel, ACaptionClickMovesTheDestinationToThatRowsRememberedChannel) {
  ThreePlots t;
  t.row(1).SetEnabled(true);
  t.clickChannel(1, 4);
  t.row(2).SetEnabled(true);
  t.clickChannel(2, 3);
  // Row 2 took the connection when it was enabled, although row 1 was never switched off by hand.
  EXPECT_TRUE(t.connected(2, 3));
  EXPECT_FALSE(t.anyConnected(1));
  EXPECT_EQ(t.row(2).RouteEnableTag, 3);

  // Row 1 was left at channel 4, and the click brings back that channel, not channel 1 and not the
  // 3 used by row 2.
  t.row(1).LabelCaptionClick();
  EXPECT_FALSE(t.row(2).RouteEnabled);
  EXPECT_FALSE(t.row(2).HTMLRadioButtonRouteEnable->isChecked());
  EXPECT_FALSE(t.row(2).HTMLRadioButtonChannel[2]->isEnabled());
  EXPECT_FALSE(t.anyConnected(2));
  EXPECT_TRUE(t.row(1).RouteEnabled);
  EXPECT_TRUE(t.connected(1, 4));

  // Sends a real block, so the route is proved by where the 1024 samples arrive and not only by
  // the state of the links.
  t.link.Send(SineCodes(1024, 11, 1000.0, 2048.0));
  EXPECT_EQ(t.plots[0]->Channels[3]->RawData.Y.size(), 1024u);
  EXPECT_TRUE(t.plots[1]->Channels[2]->RawData.Y.empty());
}

TEST(TFormRoutingPanel, SelectPlotMakesItsRowTheDestinationAtChannelOne) {
  ThreePlots t;
  t.row(3).SetEnabled(true);
  // Channel 2 of another row is in use first, so ending at channel 1 of row 2 shows that
  // SelectPlot neither carries the old number over nor keeps the old link.
  t.clickChannel(3, 2);
  t.panel.SelectPlot(&t.infos[1]);
  EXPECT_TRUE(t.row(2).HTMLRadioButtonRouteEnable->isChecked());
  EXPECT_TRUE(t.row(2).HTMLRadioButtonChannel[0]->isChecked());
  EXPECT_TRUE(t.connected(2, 1));
  for (int other : {1, 3}) {
    EXPECT_FALSE(t.row(other).HTMLRadioButtonRouteEnable->isChecked());
    EXPECT_FALSE(t.anyConnected(other));
  }
}

TEST(TFormRoutingPanel, TheRowFollowsTheActiveChannelOfItsPlot) {
  ThreePlots t;
  t.row(1).SetEnabled(true);
  // Index 2 is the third channel, hence the 3 in RouteEnableTag, which counts from 1.
  t.plots[0]->Channels[2]->Select();
  EXPECT_TRUE(t.row(1).HTMLRadioButtonChannel[2]->isChecked());
  EXPECT_EQ(t.row(1).RouteEnableTag, 3);
  EXPECT_TRUE(t.connected(1, 3));

  // No such channel: the choice and the connection stay.
  t.row(1).SelectChannel(5);
  EXPECT_TRUE(t.row(1).HTMLRadioButtonChannel[2]->isChecked());
  // Exactly one link: moving to channel 3 removed the earlier one, and the refused channel 5 added
  // none.
  EXPECT_EQ(t.link.output.Output().LinkCount(), 1u);
  EXPECT_TRUE(t.connected(1, 3));
}

TEST(TFormRoutingPanel, SeveralAcquiredChannelsKeepOneCheckedRowAndShowTheNotes) {
  ThreePlots t;
  // Both buttons are set from code. Row 3 comes later, yet row 1 stays checked once several
  // channels are acquired: the first checked row wins.
  t.row(1).HTMLRadioButtonRouteEnable->setChecked(true);
  t.row(3).HTMLRadioButtonRouteEnable->setChecked(true);
  t.setAcquired(4);
  EXPECT_TRUE(t.row(1).HTMLRadioButtonRouteEnable->isChecked());
  EXPECT_FALSE(t.row(3).HTMLRadioButtonRouteEnable->isChecked());
  EXPECT_TRUE(t.link.output.Output().IsLinked(t.plots[0]->SLGenericRealMultiChannel.Input()));
  for (int row = 1; row <= 3; ++row) {
    // The panel is never shown here, so isVisible() would be false for everything; isHidden()
    // tells what the row itself asked for.
    EXPECT_FALSE(t.row(row).AdvPanelMultiChannel->isHidden());
    EXPECT_TRUE(t.row(row).PanelChannels->isHidden());
  }
  t.setAcquired(1);
  for (int row = 1; row <= 3; ++row)
    EXPECT_TRUE(t.row(row).AdvPanelMultiChannel->isHidden());
}

TEST(TFormRoutingPanel, RowsNameThePlotAndItsChannelsAndTheEmptyNoteComesBack) {
  ThreePlots t;
  EXPECT_TRUE(t.panel.HTMLabelEmptlList->isHidden());
  EXPECT_EQ(t.row(2).LabelCaption->text(), t.plots[1]->PlotName);
  t.plots[1]->Channels[1]->SetChannelName("Reference");
  EXPECT_EQ(t.row(2).HTMLRadioButtonChannel[1]->text(), "Reference");
  t.plots[1]->Channels[2]->SetChannelName("/home/user/captures/tone 10 MHz");
  EXPECT_EQ(t.row(2).HTMLRadioButtonChannel[2]->text(), "tone 10 MHz") << "an imported channel, by its file's name";
  // The fixture's destructor removes the same plots again, so RemovePlot has to accept a plot that
  // no longer has a row.
  for (TPlotInfo& info : t.infos)
    t.panel.RemovePlot(&info);
  EXPECT_TRUE(t.panel.UnitList.empty());
  EXPECT_FALSE(t.panel.HTMLabelEmptlList->isHidden());
  EXPECT_EQ(t.infos[0].RoutingUnit, nullptr);
}

// A signal source, the number of generators the panel is told of, and whether acquiring should
// then be possible.
struct Enabling {
  int source;
  int generators;
  bool acquire;
};

TEST(TFormSignalControlPanel, AcquireNeedsAPlotAndSomethingToAcquireFrom) {
  // The number of generators matters only when the generator is the source: ADC and imported data
  // are enabled with none, the generator needs at least one.
  const Enabling cases[] = {{ssADC, 0, true}, {ssSigGen, 0, false}, {ssSigGen, 2, true}, {ssImportedData, 0, true}};
  for (const Enabling& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << ", generators " << c.generators);
    kr::test::TempFolder folder;
    kr::test::RecordingUiServices ui;
    FakeDataLink link;
    TSignalSourceState source{c.source, 1};
    Session session;
    TFormSignalControlPanel panel(source, session, [&c] { return c.generators; });
    TPlotEnvironment environment;
    environment.DataLink = &link;
    environment.PlotPath = QString::fromStdString(folder.path()) + "/";
    std::array<TPlotInfo, 2> infos;
    std::vector<std::unique_ptr<TFormPlot>> plots;
    for (TPlotInfo& info : infos) {
      plots.emplace_back(CreatePlotWindow(session, &info, 1, environment));
      info.RoutingUnit = panel.AddPlot(&info);
    }
    EXPECT_EQ(panel.ActionAcquire->isEnabled(), c.acquire);
    EXPECT_EQ(panel.ActionContinuousAcquisition->isEnabled(), c.acquire);
    panel.RemovePlot(&infos[0]);
    // One plot is still listed, so nothing changes yet.
    EXPECT_EQ(panel.ActionAcquire->isEnabled(), c.acquire);
    panel.RemovePlot(&infos[1]);
    EXPECT_FALSE(panel.ActionAcquire->isEnabled());
    // Only Acquire depends on having a plot. Continuous keeps the state that the source gave it,
    // even with the list empty.
    EXPECT_EQ(panel.ActionContinuousAcquisition->isEnabled(), c.acquire);
  }
}

TEST(TFormSignalControlPanel, AcquireWithContinuousDownTurnsTheButtonIntoStopUntilStopped) {
  TSignalSourceState source{ssADC, 1};
  Session session;
  TFormSignalControlPanel panel(source, session, [] { return 0; });
  std::vector<std::string> asked;
  QObject::connect(&session, &Session::acquireRequested, [&] { asked.push_back("acquire"); });
  QObject::connect(&session, &Session::acquireStopRequested, [&] { asked.push_back("stop"); });
  QObject::connect(&session, &Session::continuousModeRequested,
                   [&](bool down) { asked.push_back(down ? "continuous down" : "continuous up"); });
  // With continuous up an acquisition is a single one, so the button goes on offering Acquire.
  panel.ActionAcquireExecute();
  EXPECT_EQ(panel.AdvGlowButtonAcquire->defaultAction(), panel.ActionAcquire);
  panel.ActionContinuousAcquisition->setChecked(true);
  panel.ActionAcquireExecute();
  EXPECT_EQ(panel.AdvGlowButtonAcquire->defaultAction(), panel.ActionAcquireStop);
  panel.ActionAcquireStop->trigger();
  EXPECT_EQ(panel.AdvGlowButtonAcquire->defaultAction(), panel.ActionAcquire);
  // Checking the continuous action from code sent no continuousModeRequested, or "continuous down"
  // would stand between the two acquires.
  EXPECT_EQ(asked, (std::vector<std::string>{"acquire", "acquire", "stop"}));
}

} // namespace
