/*
 * The channels panel is taken from a complete plot fixture and checked for the geometry of its
 * rows, the icons they share and the auto-hide switch. Layout expectations are computed from the
 * rows' own heights, so they hold for whatever size the style gives them. The switch test first
 * toggles with no points displayed, then connects and sends samples, since its effect on the
 * traces depends on displayed points.
 */
#include "tests/kr5/channels/PlotFixture.h"

#include "kr5/channels/TChannelRow.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TFormPlotChannelsPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QIcon>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

TEST(ChannelsPanel, StacksTheRowsInChannelOrder) {
  PlotFixture f;
  const TFormPlotChannelsPanel& panel = *f.plot->ChannelsPanel;
  // Running sum of the heights above, so a gap, an overlap or a wrong order makes y() differ.
  int top = 0;
  for (int number = 1; number <= 4; ++number) {
    const TFormPlotChannel& row = f.channel(number);
    EXPECT_EQ(row.ChannelIndex, number);
    EXPECT_EQ(row.parentWidget(), panel.AdvPanelScroll);
    EXPECT_EQ(row.y(), top) << number;
    top += row.height();
  }
}

// Each row shows the same icons: the rows share their images, which the
// style would read again for every row.
TEST(ChannelsPanel, TheRowsShareTheirIcons) {
  PlotFixture f;
  const TChannelRow& first = *f.channel(1).Row;
  for (int number = 2; number <= 4; ++number) {
    const TChannelRow& row = *f.channel(number).Row;
    for (const auto action : {&TChannelRow::ActionLoad, &TChannelRow::ActionSave, &TChannelRow::ActionClear}) {
      ASSERT_FALSE((row.*action)->icon().isNull()) << number;
      // Equal cache keys mean that both icons refer to the same image data; icons loaded
      // separately would have different keys.
      EXPECT_EQ((row.*action)->icon().cacheKey(), (first.*action)->icon().cacheKey()) << number;
    }
  }
}

TEST(ChannelsPanel, ScrollPanelStaysOnePixelTallerThanTheVisibleArea) {
  PlotFixture f;
  TFormPlotChannelsPanel& panel = *f.plot->ChannelsPanel;
  int rows = 0;
  for (int number = 1; number <= 4; ++number)
    rows += f.channel(number).height();
  for (const int height : {100, rows, rows + 31, rows + 400}) {
    // The form's resize handler, as a shown panel runs it.
    panel.resize(panel.width(), height);
    panel.FormResize();
    const int client = height - panel.AdvPanelTop->height();
    // The taller of two values wins: the rows together, or the area under the top panel plus one
    // pixel.
    EXPECT_EQ(panel.AdvPanelScroll->height(), std::max(rows, client + 1)) << height;
  }
}

TEST(ChannelsPanel, AutoHideSwitchHidesOrShowsTheInactiveTracesOnlyWithDisplayedPoints) {
  PlotFixture f;
  TFormPlotChannelsPanel& panel = *f.plot->ChannelsPanel;
  EXPECT_TRUE(panel.HTMLCheckBoxAutoHideInactive->isChecked());
  // No displayed points: the switch changes no trace.
  panel.ToggleAutoHideState();
  EXPECT_FALSE(panel.HTMLCheckBoxAutoHideInactive->isChecked());
  EXPECT_FALSE(f.channel(2).PlotChannel->Visible());

  f.plot->Connect(1);
  f.link.Send(std::vector<double>{1.0, 2.0, 3.0});
  // Without points the rest would only repeat the first case, so the test stops if the samples did
  // not arrive.
  ASSERT_FALSE(f.channel(1).Model.PlotData.X.empty());
  for (int number = 2; number <= 4; ++number) {
    EXPECT_TRUE(f.channel(number).PlotChannel->Visible());
    EXPECT_TRUE(f.channel(number).Row->ActionViewHide->isChecked());
  }
  // The first toggle switched auto-hide off, so this one switches it on again. The active channel
  // 1 must stay visible.
  panel.ToggleAutoHideState();
  EXPECT_TRUE(f.channel(1).PlotChannel->Visible());
  for (int number = 2; number <= 4; ++number) {
    EXPECT_FALSE(f.channel(number).PlotChannel->Visible());
    EXPECT_FALSE(f.channel(number).Row->ActionViewHide->isChecked());
  }
}

} // namespace
