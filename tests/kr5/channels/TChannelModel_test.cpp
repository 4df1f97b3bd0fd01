/*
 * Tests the channel model without a window: samples go straight into RawData, ProcessData runs the
 * chain, and the outcome is read from the model and its signals. ModelFixture counts those signals
 * and the requests to stop acquisition, so a test can tell a processed block from a refused one.
 */
#include "kr5/channels/TChannelModel.h"
#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TPlotContext.h"
#include "tests/kr5/channels/PlotFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A channel model alone: a plot context with a data link and FFT settings,
// and no window, surface or widget.
struct ModelFixture {
  explicit ModelFixture(int plotType) {
    // The members, the model among them, are built before this body runs, so the model first met a
    // context without these settings.
    context.PlotType = plotType;
    context.FFTControls = &controls;
    context.Environment = &environment;
    environment.DataLink = &link;
    environment.StopContinuousAcquisition = [this] { ++stops; };
    // The model was made for the context's first plot type; this one needs its chain.
    model.SetDataProcessingFilter();
    // Connected after the chain is set, so the counts begin with the test's own calls.
    QObject::connect(&model, &TChannelModel::changed, [this] { ++changes; });
    QObject::connect(&model, &TChannelModel::hasDataChanged, [this](bool hasData) { reported.push_back(hasData); });
  }

  std::vector<std::string> stages() const { return {model.StagesRun.begin(), model.StagesRun.end()}; }

  kr::test::RecordingUiServices ui;
  FakeDataLink link;
  TFFTControlSettings controls;
  TPlotEnvironment environment;
  TPlotContext context;
  // Declared after the context and everything the context points to, so that it is destroyed
  // before them.
  TChannelModel model{1, context, nullptr, nullptr};
  int changes = 0;
  int stops = 0;
  std::vector<bool> reported;
};

TEST(ChannelModel, AnalysesABlockAndReportsItWithoutAnyWidget) {
  ModelFixture f(2);
  f.model.RawData.Y = SineCodes(1024, 31, 1000.0, 2048.0);
  f.model.ProcessData();
  EXPECT_EQ(f.changes, 1);
  EXPECT_EQ(f.reported, std::vector<bool>{true});
  EXPECT_EQ(f.stages(), (std::vector<std::string>{"Raw", "GeneralStats", "FFT", "Cooked"}));
  EXPECT_TRUE(f.model.FFTResultsPresent);
  EXPECT_GT(f.model.FFTStatistics.SNR, 40.0);
  // 1024 samples give 1024 / 2 + 1 = 513 bins, counting both the first and the last.
  ASSERT_EQ(f.model.PlotData.Y.size(), 513u);
  EXPECT_EQ(f.model.PlotData.X, f.model.FFTXFrequency);
  EXPECT_DOUBLE_EQ(f.model.BinWidth, 1e6 / 1024);
  EXPECT_TRUE(f.ui.boxes.empty());

  // Bins on the X axis come from the same analysis.
  f.controls.XAxisFrequency = false;
  f.model.ProcessData();
  EXPECT_EQ(f.changes, 2);
  EXPECT_EQ(f.model.PlotData.X, f.model.FFTXBins);
}

TEST(ChannelModel, DataItCannotShowIsReportedAndNotProcessed) {
  struct Case {
    const char* name;
    int plotType;
    std::vector<double> samples;
    int boxes, stops;
  };
  // Missing data is refused silently, flat data with one message and one stop. In all three cases
  // hasDataChanged reports false once and changed is not emitted.
  for (const Case& c : {Case{"no data", 2, {}, 0, 0}, Case{"flat data in an FFT", 2, {100.0, 100.0}, 1, 1},
                        Case{"flat data in a DNL", 5, {3.0, 3.0}, 1, 1}}) {
    SCOPED_TRACE(c.name);
    ModelFixture f(c.plotType);
    f.model.RawData.Y = c.samples;
    f.model.ProcessData();
    EXPECT_EQ(f.changes, 0);
    EXPECT_EQ(f.reported, std::vector<bool>{false});
    EXPECT_TRUE(f.model.StagesRun.empty());
    EXPECT_EQ(static_cast<int>(f.ui.boxes.size()), c.boxes);
    EXPECT_EQ(f.stops, c.stops);
  }
}

TEST(ChannelModel, ResetForgetsDataAndResultsButKeepsTheChannelsIdentity) {
  ModelFixture f(2);
  f.model.RawData.Y = SineCodes(256, 7, 500.0, 2048.0);
  f.model.ProcessData();
  f.model.Comment = {"note"};
  f.model.Modified = true;
  f.model.Reset();
  EXPECT_TRUE(f.model.RawData.Y.empty());
  EXPECT_TRUE(f.model.PlotData.Y.empty());
  EXPECT_TRUE(f.model.Comment.isEmpty());
  EXPECT_FALSE(f.model.Modified);
  // False means there was nothing to recalculate, as the samples are gone.
  EXPECT_FALSE(f.model.RecalculateFFT());
  // The 1 is the channel number given to the constructor, which a reset must keep.
  EXPECT_EQ(f.model.ChannelFileName.endsWith("_1.Time_Domain_Data"), true);
}

} // namespace
