/*
 * Sends blocks through the fixture's data link into a real plot window and checks what the channel
 * then shows: trace, X axis, readouts, statistics files and annotations. A block passes through
 * the processing stages into the model's PlotData, which the trace draws and the readouts refer
 * to. The model lists the stages it ran, so a test can tell a new analysis from a mere change of
 * axis.
 */
#include "tests/kr5/channels/PlotFixture.h"

#include "kr5/channels/TPlotReadouts.h"

#include <qcustomplot.h>

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Readouts that note which statistics file each call writes, in order.
class RecordingReadouts : public TPlotReadouts {
public:
  using TPlotReadouts::TPlotReadouts;
  // Notes the call and then hands it to the base class, so the files are still written and can be
  // looked for. The bool is printed as 1 or 0.
  void LogFFTStats(const QString& path, bool twoTone) override {
    calls << QStringLiteral("log %1 %2").arg(twoTone).arg(path);
    TPlotReadouts::LogFFTStats(path, twoTone);
  }
  void DumpFFTStats(const QString& path, bool twoTone) override {
    calls << QStringLiteral("dump %1 %2").arg(twoTone).arg(path);
    TPlotReadouts::DumpFFTStats(path, twoTone);
  }
  QStringList calls;
};

struct RecordingPlot : PlotFixture {
  explicit RecordingPlot(int plotType) {
    auto recording = std::make_unique<RecordingReadouts>();
    // The plain pointer is taken before the plot becomes the owner in the next line; it is good
    // only as long as the plot lives.
    readouts = recording.get();
    plot = std::make_unique<TFormPlot>(nullptr, session, &info, environment, std::move(recording));
    plot->SetPlotType(plotType);
    plot->Connect(1);
  }
  RecordingReadouts* readouts;
};

TEST(ChannelDisplayStage, SpectrumOf1024SamplesAt1MHz) {
  RecordingPlot f(2);
  f.link.rate = 1e6;
  f.link.Send(SineCodes(1024, 101, 1800.0, 2048.0));
  const TFormPlotChannel& channel = f.channel(1);
  ASSERT_EQ(channel.Model.PlotData.Y.size(), 513u);
  EXPECT_EQ(channel.PlotChannel->Count(), 513u);
  EXPECT_DOUBLE_EQ(channel.Model.BinWidth, 976.5625);
  EXPECT_EQ(channel.Model.PlotData.X.front(), 0.0);
  EXPECT_DOUBLE_EQ(channel.Model.PlotData.X.back(), 500000.0);
  // Bin 0 holds the DC level, which is why the search for the tone below starts at bin 1.
  EXPECT_EQ(channel.FFTStatistics.DCLevel, channel.Model.PlotData.ShownY(0));
  // The tone sits where the X axis says: bin 101, 101 bin widths.
  const auto peak = std::max_element(channel.Model.PlotData.Y.begin() + 1, channel.Model.PlotData.Y.end());
  EXPECT_DOUBLE_EQ(channel.Model.PlotData.X[peak - channel.Model.PlotData.Y.begin()], 101 * 976.5625);
  // Half a bin either way still names bin 101 and no neighbour.
  EXPECT_NEAR(channel.FFTStatistics.FundamentalFrequency, 101 * 976.5625, 976.5625 / 2);
  EXPECT_TRUE(f.readouts->FFTShown);
  // Addresses are compared, not contents: the readouts must refer to the channel's own arrays and
  // so follow later blocks.
  EXPECT_EQ(f.readouts->ACPR.SpectrumData, &channel.Model.PlotData);
  EXPECT_EQ(f.readouts->ACPR.SampleData, &channel.RawData);
  // The size is tested first, so back() is not called on an empty list.
  EXPECT_TRUE(channel.Model.StagesRun.size() == 4 && std::string(channel.Model.StagesRun.back()) == "Cooked");
}

// The trace draws the model's arrays themselves, for a long block analysed
// on the worker as for a short one: the plot keeps no points of its own, and
// the model writing its trace writes a copy, so the trace shows the block as
// it was analysed until the next one is loaded.
TEST(ChannelDisplayStage, TheTraceSharesTheModelsArrays) {
  for (const int plotType : {1, 2}) {
    for (const int samples : {1024, 65536}) {
      SCOPED_TRACE(testing::Message() << "plot type " << plotType << ", " << samples << " samples");
      RecordingPlot f(plotType);
      f.link.Send(SineCodes(samples, 101, 1800.0, 2048.0));
      TFormPlotChannel& channel = f.channel(1);
      TXYData& data = channel.Model.PlotData;
      const kr::PlotTrace& trace = *channel.PlotChannel;
      ASSERT_EQ(trace.Count(), data.Y.size());
      EXPECT_EQ(trace.DataMaxX(), data.X.back());
      const QCustomPlot& canvas = f.plot->Plot->Plot();
      for (int i = 0; i < canvas.graphCount(); ++i)
        EXPECT_TRUE(canvas.graph(i)->data()->isEmpty()) << i;
      const double* shown = data.Y.data();
      // ShownY and not Y[0], because for a spectrum the trace gives levels while Y holds
      // magnitudes.
      const double first = data.ShownY(0);
      // The trace still shares the array, so asking for write access gives the model a copy at
      // another address, and the trace keeps its old first value.
      data.Y.Writable()[0] += 1.0;
      EXPECT_NE(data.Y.data(), shown);
      EXPECT_EQ(trace.Y(0), first);
      // A spectrum's trace gives the levels of the magnitudes it shares.
      EXPECT_EQ(data.YLevels.has_value(), plotType == 2);
    }
  }
}

TEST(ChannelDisplayStage, XAxisSwitchesBetweenBinsAndFrequencyWithoutANewFFT) {
  RecordingPlot f(2);
  f.link.Send(SineCodes(1024, 101, 1800.0, 2048.0));
  TFormPlotChannel& channel = f.channel(1);
  const kr::XValues frequency = channel.Model.PlotData.X;
  std::vector<double> bins(513);
  for (std::size_t k = 0; k < bins.size(); ++k)
    bins[k] = static_cast<double>(k);
  // Emptied here so that an empty list after the switch proves that no stage ran again.
  channel.Model.StagesRun.clear();
  // The choice is set first because ChangeXAxisUnits takes the units from it.
  f.plot->PlotContext.FFTControls->XAxisFrequency = false;
  channel.ChangeXAxisUnits();
  EXPECT_EQ(channel.Model.PlotData.X, bins);
  EXPECT_EQ(channel.PlotChannel->X(512), 512.0);
  EXPECT_TRUE(channel.Model.StagesRun.empty());
  f.plot->PlotContext.FFTControls->XAxisFrequency = true;
  channel.ChangeXAxisUnits();
  EXPECT_EQ(channel.Model.PlotData.X, frequency);
  // Bin 512 of 1024 samples lies at half the sample rate, so 500000 stands for a rate of 1 MHz.
  EXPECT_EQ(channel.PlotChannel->X(512), 500000.0);

  // A new block shown in bins keeps the bins.
  f.plot->PlotContext.FFTControls->XAxisFrequency = false;
  f.link.Send(SineCodes(1024, 101, 1800.0, 2048.0));
  EXPECT_EQ(channel.Model.PlotData.X, bins);
}

TEST(ChannelDisplayStage, StatisticsFilesAreWrittenInOrderForEachFFTMode) {
  for (const int plotType : {2, 6}) {
    RecordingPlot f(plotType);
    const QString quick = f.environment.QuickAccessPath;
    const QString exported = f.environment.ExportPath;
    f.link.Send(SineCodes(4096, 211, 1800.0, 2048.0));
    const bool twoTone = plotType == 6;
    const QString base = twoTone ? "2ToneFFTLog" : "FFTLog";
    const QString flag = twoTone ? "1" : "0";
    // Both logs come before both dumps, and in each pair the quick access folder comes before the
    // export folder.
    EXPECT_EQ(
        f.readouts->calls,
        (QStringList{"log " + flag + " " + quick + base + ".csv", "log " + flag + " " + exported + base + ".csv",
                     "dump " + flag + " " + quick + base + ".txt", "dump " + flag + " " + exported + base + ".txt"}));
    // The calls are noted at once but the files may still be on their way to disk, so the test
    // waits before looking for them.
    f.readouts->WaitForStatisticsFiles();
    for (const QString& file :
         {quick + base + ".csv", exported + base + ".csv", quick + base + ".txt", exported + base + ".txt"})
      EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
  }
}

TEST(ChannelDisplayStage, INLCurveStartsAtItsFirstCode) {
  RecordingPlot f(4);
  f.link.Send(SineCodes(65536, 1021, 1900.0, 2048.0));
  const TFormPlotChannel& channel = f.channel(1);
  ASSERT_FALSE(channel.Model.PlotData.X.empty());
  const double first = channel.Model.INLDNLResults.FirstCurveCode;
  // Were the first code 0, a curve wrongly numbered from 0 would pass the checks below.
  EXPECT_GT(first, 0.0);
  // The first two points show the start and the step of one code; the last shows that no code is
  // left out between, since it must be first + size - 1.
  for (std::size_t i : {std::size_t{0}, std::size_t{1}, channel.Model.PlotData.X.size() - 1})
    EXPECT_EQ(channel.Model.PlotData.X[i], first + static_cast<double>(i));
  EXPECT_TRUE(f.readouts->INLDNLShown);
  EXPECT_EQ(f.readouts->INLDNLPlotType, 4);
}

TEST(ChannelDisplayStage, HardwareHistogramWithThinCodesMarksTheChannel) {
  struct Case {
    double thinHits;
    bool insufficient;
  };
  // 9 and 10 hits lie on either side of the limit: a code with fewer than 10 is thin.
  for (const Case& c : {Case{9.0, true}, Case{10.0, false}}) {
    // Data type 1 means that the block sent is already a histogram, hits per code, and not
    // samples.
    PlotFixture f(3, 1);
    f.plot->Connect(1);
    // Hits of codes 0..15: none at the ends, the given count in the middle.
    std::vector<double> histogram(16, 40.0);
    // Empty codes before the first and after the last hit do not count, so code 8 alone decides
    // the result.
    histogram[0] = histogram[1] = histogram[15] = 0.0;
    histogram[8] = c.thinHits;
    f.link.Send(histogram);
    EXPECT_EQ(f.channel(1).Model.InsufficientCodes, c.insufficient) << c.thinHits;
    EXPECT_EQ(f.plot->InsufficientCodesAnnotation->Annotation->Visible(), c.insufficient);
    if (c.insufficient) {
      // Annotation texts use a carriage return as their line break.
      EXPECT_EQ(f.plot->InsufficientCodesAnnotation->Annotation->Text(),
                "Adjusting FIn may provide a more accurate\rhistogram result (Ch. 1).");
    }
    EXPECT_EQ(f.channel(1).Model.PlotData.X.back(), 15.0);
  }
}

TEST(ChannelDisplayStage, TimeDomainReadoutsFollowOnlyAVisibleTrace) {
  RecordingPlot f(1);
  f.link.Send({3.0, 9.0, 5.0});
  EXPECT_TRUE(f.readouts->TimeDomainShown);
  EXPECT_EQ(f.readouts->TimeDomain.HighestCode, 9.0);
  EXPECT_EQ(f.readouts->TimeDomainPoints, 3);
  // X holds sample numbers from 0, not times.
  EXPECT_EQ(f.channel(1).Model.PlotData.X, (std::vector<double>{0.0, 1.0, 2.0}));
}

} // namespace
