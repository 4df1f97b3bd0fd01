/*
 * Sends blocks through the test link and checks which channels receive them, how the window
 * numbers its plot files and what it reports to its routing row. A changed channel count takes
 * effect on the links through CheckMultipleChannelMode, so the tests set the count first, call
 * that, and then send.
 */
#include "kr5/channels/TPlotRoutingRow.h"
#include "kr5/plot/TFormPlot.h"

#include "tests/kr5/channels/PlotFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

// The values are 0, 1, 2 and so on, so a value is also its place in the block and shows where a
// channel's share began.
std::vector<double> ramp(std::size_t n) {
  std::vector<double> values(n);
  std::iota(values.begin(), values.end(), 0.0);
  return values;
}

std::size_t received(const PlotFixture& f, int channel) { return f.channel(channel).RawData.Y.size(); }

struct Split {
  int acquired;
  std::size_t samples;
  std::vector<std::size_t> perChannel;
};

TEST(TFormPlotRouting, AMultiChannelBlockIsSplitAmongTheChannelsInOrder) {
  const Split cases[] = {
      {2, 2048, {1024, 1024, 0, 0}},
      {2, 2049, {1024, 1024, 0, 0}},  // the last value is dropped
      {6, 600, {100, 100, 100, 100}}, // blocks 5 and 6 have no channel
      {0, 2048, {0, 0, 0, 0}},
  };
  for (const Split& c : cases) {
    SCOPED_TRACE(testing::Message() << c.acquired << " channels, " << c.samples << " values");
    PlotFixture f;
    // The splitter is linked while several channels come; a count of 0
    // reaching it then must deliver nothing.
    f.link.acquired = std::max(c.acquired, 2);
    f.plot->CheckMultipleChannelMode();
    f.link.acquired = c.acquired;
    f.link.Send(ramp(c.samples));
    for (int channel = 1; channel <= 4; ++channel)
      EXPECT_EQ(received(f, channel), c.perChannel[static_cast<std::size_t>(channel - 1)]) << "channel " << channel;
    // The second share starts where the first ends: 2048 values for two channels give 1024 each,
    // so channel 2 begins with 1024. An empty channel is skipped because front() needs an element.
    if (c.perChannel[1] > 0) {
      EXPECT_EQ(f.channel(2).RawData.Y.front(), static_cast<double>(c.perChannel[1]));
    }
  }
}

TEST(TFormPlotRouting, BackToOneChannelOnlyTheActiveChannelReceives) {
  PlotFixture f;
  f.link.acquired = 2;
  f.plot->CheckMultipleChannelMode();
  f.link.acquired = 1;
  // The second call takes the splitter off the link again, so the 512 values reach channel 1
  // whole.
  f.plot->CheckMultipleChannelMode();
  f.link.Send(ramp(512));
  EXPECT_EQ(received(f, 1), 512u);
  EXPECT_EQ(received(f, 2), 0u);
  EXPECT_FALSE(f.link.output.Output().IsLinked(f.plot->SLGenericRealMultiChannel.Input()));
}

// The file number counts the plot files of the window's type in the folder
// and every window made so far in the run.
TEST(TFormPlotRouting, ANewPlotNameCountsTheFilesOfItsTypeAndTheWindowsMade) {
  PlotFixture f;
  for (const char* name :
       {"Plot_File_7_TimeDomain.Plot_Data", "Plot_File_3_TimeDomain.Plot_Data", "Plot_File_40_Histogram.Plot_Data"})
    QFile(f.environment.PlotPath + name).open(QIODevice::WriteOnly);
  f.plot->SetPlotNames();
  const int windows = f.plot->Services().PlotNumber();
  // The base is 7, the higher number of the two time domain files, and not their count; the
  // histogram's 40 is ignored. The window count is read from the services because windows made by
  // earlier tests raise it. With 3 windows the name would carry 7 + 3 + 1 = 11.
  EXPECT_EQ(f.plot->PlotFileName, QStringLiteral("Plot_File_%1_TimeDomain.Plot_Data").arg(7 + windows + 1));
  EXPECT_EQ(f.plot->PlotName, QStringLiteral("Plot_File_%1_TimeDomain").arg(7 + windows + 1));

  PlotFixture histogram(3, 1);
  QFile(histogram.environment.PlotPath + "Plot_File_9_Histogram.Plot_Data").open(QIODevice::WriteOnly);
  QFile(histogram.environment.PlotPath + "Plot_File_70_TimeDomain.Plot_Data").open(QIODevice::WriteOnly);
  histogram.plot->SetPlotNames();
  EXPECT_EQ(histogram.plot->PlotFileName,
            QStringLiteral("Plot_File_%1_Histogram.Plot_Data").arg(9 + histogram.plot->Services().PlotNumber() + 1));
}

struct RecordingRow : TPlotRoutingRow {
  void SelectChannel(int number) override { selected.push_back(number); }
  void ChangeNames() override { ++names; }
  std::vector<int> selected;
  int names = 0;
};

TEST(TFormPlotRouting, TheWindowTellsItsRowOfTheActiveChannelAndOfNewNames) {
  PlotFixture f;
  RecordingRow row;
  f.info.RoutingUnit = &row;
  f.plot->Connect(3);
  EXPECT_EQ(row.selected, std::vector<int>{3});
  f.plot->SetPlotNames();
  EXPECT_EQ(row.names, 1);
  // The row is declared after f and so is destroyed before it. Clearing the pointer keeps the
  // window from reaching a dead row while it is torn down.
  f.info.RoutingUnit = nullptr;
}

} // namespace
