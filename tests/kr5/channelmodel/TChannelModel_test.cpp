#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "kr5/channelmodel/PlotDataContext.h"
#include "kr5/channelmodel/TChannelModel.h"
#include "kr5/channelmodel/TFFTControlSettings.h"
#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/core/Session.h"
#include "tests/kr5/channelmodel/ChannelFeed.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/RunUntil.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A channel model alone: a plot context with a data link and FFT settings,
// and no window, surface or widget.
struct ModelFixture {
  explicit ModelFixture(int plotType) {
    context.PlotType = plotType;
    context.FFTControls = &controls;
    context.Environment = &environment;
    environment.DataLink = &link;
    QObject::connect(&session, &Session::continuousModeRequested, [this](bool down) { stops += down ? 0 : 1; });
    QObject::connect(&session, &Session::alertRequested, [this](const QString& text) { alerts.push_back(text); });
    // The model was made for the context's first plot type; this one needs its chain.
    model.SetDataProcessingFilter();
    QObject::connect(&model, &TChannelModel::changed, [this] { ++changes; });
    QObject::connect(&model, &TChannelModel::hasDataChanged, [this](bool hasData) { reported.push_back(hasData); });
    QObject::connect(&model, &TChannelModel::analysisBusyChanged, [this](bool busy) { busyReports.push_back(busy); });
    QObject::connect(&model, &TChannelModel::changed, [this] {
      fundamentals.push_back(static_cast<int>(std::lround(model.FFTStatistics.FundamentalBin)));
    });
  }

  std::vector<std::string> stages() const { return {model.StagesRun.begin(), model.StagesRun.end()}; }

  kr::test::RecordingUiServices ui;
  FakeDataLink link;
  TFFTControlSettings controls;
  TPlotEnvironment environment;
  Session session;
  PlotDataContext context;
  // The plot's ACPR record, which takes the magnitudes of the block analysed last.
  TACPRData acpr;
  TChannelModel model{session, 1, context, &acpr, nullptr};
  int changes = 0;
  int stops = 0;
  std::vector<QString> alerts;
  std::vector<bool> reported;
  std::vector<bool> busyReports;
  // The fundamental's bin of each block whose results came in.
  std::vector<int> fundamentals;
};

// A model knows its plot only from the data the window shares: the window's
// dB units, which a new channel starts with, and its number, which names the
// import file the settings keep for the channel (a model of no window asks
// for none).
TEST(ChannelModel, TakesItsPlotsNumberAndUnitsFromTheSharedData) {
  struct Case {
    int plotNumber;
    int dBUnits;
    std::vector<std::pair<int, int>> asked; // plot, channel
  };
  const Case cases[] = {{0, 1, {}}, {3, 0, {{3, 2}}}, {1, 1, {{1, 2}}}};
  for (const Case& c : cases) {
    kr::test::RecordingUiServices ui;
    Session session;
    std::vector<std::pair<int, int>> asked;
    QObject::connect(&session, &Session::channelImportFileRequested, [&asked](int plot, int channel, QString* name) {
      asked.emplace_back(plot, channel);
      *name = QStringLiteral("/data/imported.csv");
    });
    PlotDataContext context;
    context.PlotNumber = c.plotNumber;
    context.dBUnits = c.dBUnits;
    TChannelModel model(session, 2, context, nullptr, nullptr);
    EXPECT_EQ(asked, c.asked) << c.plotNumber;
    EXPECT_EQ(model.ImportFileName, c.asked.empty() ? QString() : QStringLiteral("/data/imported.csv"));
    EXPECT_EQ(model.dBUnits, c.dBUnits);
    EXPECT_EQ(model.Engine().GetdBUnits(), c.dBUnits);
  }
}

// Longer than a block analysed in place: it goes to the channel's worker.
constexpr int kLong = static_cast<int>(TChannelModel::kInPlaceSamples) * 2;

TEST(ChannelModel, AnalysesABlockAndReportsItWithoutAnyWidget) {
  ModelFixture f(2);
  f.model.RawData.Y = SineCodes(1024, 31, 1000.0, 2048.0);
  f.model.ProcessData();
  EXPECT_EQ(f.changes, 1);
  EXPECT_EQ(f.reported, std::vector<bool>{true});
  EXPECT_EQ(f.stages(), (std::vector<std::string>{"Raw", "GeneralStats", "FFT", "Cooked"}));
  EXPECT_TRUE(f.model.FFTResultsPresent);
  EXPECT_GT(f.model.FFTStatistics.SNR, 40.0);
  ASSERT_EQ(f.model.PlotData.Y.size(), 513u);
  EXPECT_DOUBLE_EQ(f.model.BinWidth, 1e6 / 1024);
  EXPECT_DOUBLE_EQ(f.model.PlotData.X[512], 512 * 1e6 / 1024);
  EXPECT_EQ(f.acpr.DataPoints, 1024);
  EXPECT_EQ(f.acpr.Magnitude.size(), 513u);
  EXPECT_TRUE(f.ui.boxes.empty());

  // Bins on the X axis come from the same analysis.
  f.controls.XAxisFrequency = false;
  f.model.ProcessData();
  EXPECT_EQ(f.changes, 2);
  EXPECT_EQ(f.model.PlotData.X[512], 512.0);
}

TEST(ChannelModel, DataItCannotShowIsReportedAndNotProcessed) {
  struct Case {
    const char* name;
    int plotType;
    std::vector<double> samples;
    int boxes, stops;
  };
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
  EXPECT_FALSE(f.model.RecalculateFFT());
  EXPECT_EQ(f.model.ChannelFileName.endsWith("_1.Time_Domain_Data"), true);
}

// The spectrum an external tool takes: the channel's settings, none of its
// results touched.
TEST(ChannelModel, SpectrumOfSamplesLeavesTheChannelsResultsAlone) {
  ModelFixture f(2);
  const std::vector<double> spectrum = f.model.SpectrumOf(SineCodes(1024, 31, 1000.0, 2048.0));
  ASSERT_EQ(spectrum.size(), 513u);
  EXPECT_EQ(std::max_element(spectrum.begin() + 1, spectrum.end()) - spectrum.begin(), 31);
  EXPECT_EQ(f.changes, 0);
  EXPECT_TRUE(f.model.PlotData.Y.empty());
  EXPECT_FALSE(f.model.FFTResultsPresent);
}

// A long block's results arrive through the event loop and replace the
// previous ones whole; the model reports its worker busy until they are in.
TEST(ChannelModelWorker, ALongBlocksResultsArriveLaterAndWhole) {
  ModelFixture f(2);
  f.model.RawData.Y = SineCodes(kLong, 1021, 1000.0, 2048.0);
  f.model.ProcessData();
  EXPECT_EQ(f.changes, 0);
  EXPECT_EQ(f.busyReports, std::vector<bool>{true});
  EXPECT_TRUE(f.model.PlotData.Y.empty());

  f.model.WaitForResults();
  EXPECT_EQ(f.changes, 1);
  EXPECT_EQ(f.busyReports, (std::vector<bool>{true, false}));
  EXPECT_EQ(f.stages(), (std::vector<std::string>{"Raw", "GeneralStats", "FFT", "Cooked"}));
  EXPECT_EQ(f.fundamentals, std::vector<int>{1021});
  EXPECT_GT(f.model.FFTStatistics.SNR, 40.0);
  ASSERT_EQ(f.model.PlotData.Y.size(), static_cast<std::size_t>(kLong / 2 + 1));
  EXPECT_DOUBLE_EQ(f.model.PlotData.X.back(), kLong / 2 * f.model.BinWidth);
  EXPECT_EQ(f.model.RawData.Y.size(), static_cast<std::size_t>(kLong));
  EXPECT_EQ(f.acpr.DataPoints, kLong);
  EXPECT_EQ(f.acpr.Magnitude.size(), static_cast<std::size_t>(kLong / 2 + 1));
  const std::optional<kr::TraceRange> range = f.model.TakePlotRange();
  ASSERT_TRUE(range.has_value());
  EXPECT_TRUE(range->Sorted);
  EXPECT_DOUBLE_EQ(range->MaxX, f.model.PlotData.X.back());
  // Taken from the levels of the extreme magnitudes of their own pass, it is
  // the range a pass over the levels shown finds.
  ASSERT_TRUE(f.model.PlotData.YLevels.has_value());
  std::vector<double> levels(f.model.PlotData.Y.size());
  for (std::size_t i = 0; i < levels.size(); ++i)
    levels[i] = f.model.PlotData.ShownY(i);
  const kr::TraceRange read = kr::TraceRange::Of(f.model.PlotData.X, levels);
  EXPECT_EQ(range->MinX, read.MinX);
  EXPECT_EQ(range->MaxX, read.MaxX);
  EXPECT_EQ(range->MinY, read.MinY);
  EXPECT_EQ(range->MaxY, read.MaxY);
  EXPECT_FALSE(f.model.TakePlotRange()) << "the range is taken once";
}

// Blocks that arrive faster than the worker analyses them: a block waiting
// to start is replaced by a newer one, results never come in out of order,
// and the last block's are those left. A short block waits for the long one
// before it.
TEST(ChannelModelWorker, ResultsComeInInTheOrderOfTheBlocks) {
  ModelFixture f(2);
  f.link.SourceOutput().Link(f.model.Raw.Input());
  for (const double cycles : {1001.0, 2001.0, 3001.0, 4001.0})
    f.link.Send(SineCodes(kLong, cycles, 1000.0, 2048.0));
  f.link.Send(SineCodes(1024, 101, 1000.0, 2048.0));
  ASSERT_FALSE(f.fundamentals.empty());
  EXPECT_EQ(f.fundamentals.back(), 101);
  EXPECT_TRUE(std::is_sorted(f.fundamentals.begin(), f.fundamentals.end() - 1));
  EXPECT_EQ(f.fundamentals.end()[-2], 4001) << "the last long block is never dropped";
  EXPECT_EQ(f.model.PlotData.Y.size(), 513u);
  EXPECT_FALSE(f.busyReports.empty());
  EXPECT_FALSE(f.busyReports.back());
}

// A block analysed in the arrays of a longer one before it gives what it
// gives in fresh arrays.
TEST(ChannelModelWorker, ArraysReusedFromTheBlockBeforeHoldOnlyTheNewBlock) {
  const std::vector<double> block = SineCodes(kLong, 1021, 1000.0, 2048.0);
  ModelFixture fresh(2);
  fresh.model.RawData.Y = block;
  fresh.model.ProcessData();
  fresh.model.WaitForResults();
  ModelFixture reused(2);
  for (const std::vector<double>& samples : {SineCodes(2 * kLong, 77, 1500.0, 2048.0), block}) {
    reused.model.RawData.Y = samples;
    reused.model.ProcessData();
    reused.model.WaitForResults();
  }
  EXPECT_EQ(reused.model.RawData.Y, fresh.model.RawData.Y);
  EXPECT_EQ(reused.model.PlotData.X, fresh.model.PlotData.X);
  EXPECT_EQ(reused.model.PlotData.Y, fresh.model.PlotData.Y);
  EXPECT_EQ(reused.acpr.Magnitude, fresh.acpr.Magnitude);
}

// A time trace is the block itself; a spectrum is written into the memory of
// one shown before, once the channel shows a newer one: the engine's, the
// one shown and the one let go take turns. The spectrum shown is the very
// array ACPR measures, not a copy beside it.
TEST(ChannelModelWorker, TracesShareTheirArraysInsteadOfCopying) {
  ModelFixture time(1);
  time.link.SourceOutput().Link(time.model.Raw.Input());
  time.link.Send(SineCodes(kLong, 1021, 1000.0, 2048.0));
  time.model.WaitForResults();
  EXPECT_EQ(time.model.PlotData.Y.data(), time.model.RawData.Y.data());

  ModelFixture f(2);
  f.link.SourceOutput().Link(f.model.Raw.Input());
  std::set<const double*> spectra;
  for (const double cycles : {1021.0, 1031.0, 1041.0, 1051.0, 1061.0, 1071.0}) {
    f.link.Send(SineCodes(kLong, cycles, 1000.0, 2048.0));
    f.model.WaitForResults();
    EXPECT_TRUE(f.model.PlotData.Y.SharesWith(f.acpr.Magnitude));
    spectra.insert(f.model.PlotData.Y.data());
    spectra.insert(f.acpr.Magnitude.data());
  }
  EXPECT_EQ(f.fundamentals, (std::vector<int>{1021, 1031, 1041, 1051, 1061, 1071}));
  EXPECT_LE(spectra.size(), 3u);
}

// The channel keeps the block it shows, not a copy of it, and nothing more:
// once the next block is in, a capture may write into the memory of the one
// before. Blocks of two's-complement codes, converted into the memory of the
// one before, give what they give alone.
TEST(ChannelModelWorker, OnlyTheBlockShownIsHeld) {
  ModelFixture f(2);
  f.link.SourceOutput().Link(f.model.Raw.Input());
  const kr::RealBuffer block(SineCodes(kLong, 1021, 1000.0, 2048.0));
  f.link.output.SendData(block);
  f.model.WaitForResults();
  EXPECT_EQ(f.fundamentals, std::vector<int>{1021});
  EXPECT_EQ(f.model.RawData.Y.data(), block.Data());
  f.link.Send(SineCodes(kLong, 1031, 1000.0, 2048.0));
  f.model.WaitForResults();
  EXPECT_FALSE(block.Shared());

  const std::vector<double> around = SineCodes(kLong, 1021, 1000.0, 0.0);
  ModelFixture fresh(2), reused(2);
  for (ModelFixture* m : {&fresh, &reused})
    m->link.SourceOutput().Link(m->model.Raw.Input());
  fresh.link.Send(around);
  fresh.model.WaitForResults();
  for (const std::vector<double>& samples : {SineCodes(kLong, 77, 1500.0, 0.0), around}) {
    reused.link.Send(samples);
    reused.model.WaitForResults();
  }
  EXPECT_EQ(reused.fundamentals.back(), 1021);
  EXPECT_EQ(reused.model.PlotData.Y, fresh.model.PlotData.Y);
  EXPECT_EQ(reused.model.FFTStatistics.SNR, fresh.model.FFTStatistics.SNR);
}

// A trace's X values hang on its length, first value and step alone: blocks
// in a row share one array of them; another length, or a spectrum's X in
// bins rather than Hz, has its own.
TEST(ChannelModelWorker, BlocksInARowShareTheirXValues) {
  for (const int plotType : {1, 2}) {
    SCOPED_TRACE(plotType);
    ModelFixture f(plotType);
    const auto analyse = [&f](int n, int bin) {
      f.model.RawData.Y = SineCodes(n, bin, 1000.0, 2048.0);
      f.model.ProcessData();
      f.model.WaitForResults();
      return f.model.PlotData;
    };
    const TXYData first = analyse(kLong, 1021);
    const TXYData second = analyse(kLong, 77);
    EXPECT_TRUE(second.X.SharesWith(first.X));
    EXPECT_FALSE(second.Y.SharesWith(first.Y));
    const TXYData shorter = analyse(kLong / 2, 77);
    EXPECT_FALSE(shorter.X.SharesWith(first.X));
    const double step = plotType == 2 ? f.model.BinWidth : 1.0;
    ASSERT_EQ(shorter.X.size(), shorter.Y.size());
    for (std::size_t i = 0; i < shorter.X.size(); i += 999)
      EXPECT_EQ(shorter.X[i], static_cast<double>(i) * step);
    if (plotType == 2) {
      f.controls.XAxisFrequency = false;
      const TXYData bins = analyse(kLong / 2, 77);
      EXPECT_FALSE(bins.X.SharesWith(shorter.X));
      EXPECT_EQ(bins.X.back(), static_cast<double>(bins.X.size() - 1));
    }
  }
}

// Once blocks stop coming the analysis lets go of its work arrays; the
// figures and the trace shown stay, and the channel analyses again (areas
// changed, or the next block) as before.
TEST(ChannelModelWorker, AnIdleChannelLetsGoOfItsWorkArrays) {
  // The idle time is measured by a timer, which needs a message loop.
  int argc = 0;
  QCoreApplication application(argc, nullptr);
  ModelFixture f(2);
  f.model.RawData.Y = SineCodes(kLong, 1021, 1000.0, 2048.0);
  f.model.ProcessData();
  f.model.WaitForResults();
  const double snr = f.model.FFTStatistics.SNR;
  const std::vector<double> trace = f.model.PlotData.Y;
  const auto released = [&f] { return f.model.Engine().GetWindowedResults().Spectrum.capacity() == 0; };
  EXPECT_FALSE(released());
  ASSERT_TRUE(kr::test::runUntil(released));
  EXPECT_EQ(f.model.FFTStatistics.SNR, snr);
  EXPECT_EQ(f.model.PlotData.Y, trace);

  ASSERT_TRUE(f.model.RecalculateFFT());
  f.model.WaitForResults();
  EXPECT_EQ(f.model.FFTStatistics.SNR, snr);
  f.model.ProcessData();
  f.model.WaitForResults();
  EXPECT_EQ(f.model.FFTStatistics.SNR, snr);
  EXPECT_EQ(f.model.PlotData.Y, trace);
}

// Areas or settings changed after a capture of two's-complement codes: the
// spectrum is analysed again from the codes its block was analysed with, not
// from the raw samples, which the engine would refuse.
TEST(ChannelModelWorker, AnalysingAgainTakesTheConvertedCodes) {
  for (const int n : {1024, kLong}) {
    SCOPED_TRACE(n);
    ModelFixture f(2);
    f.link.SourceOutput().Link(f.model.Raw.Input());
    f.link.Send(SineCodes(n, 31, 1000.0, 0.0));
    f.model.WaitForResults();
    const TFFTStatistics analysed = f.model.FFTStatistics;
    ASSERT_GT(analysed.SNR, 40.0);
    ASSERT_TRUE(f.model.RecalculateFFT());
    f.model.WaitForResults();
    EXPECT_TRUE(f.ui.boxes.empty());
    EXPECT_EQ(f.model.FFTStatistics.SNR, analysed.SNR);
    EXPECT_EQ(f.model.FFTStatistics.FundamentalBin, analysed.FundamentalBin);
  }
}

// An imported block is analysed at the width it spans, which the pass that
// converts it measures: from the capture and when analysed again, the same
// width and the same full scale.
TEST(ChannelModelWorker, AnImportedBlockIsAnalysedAtTheWidthItSpans) {
  struct Case {
    const char* name;
    double amplitude;
    double offset;
    int width;
  };
  const Case cases[] = {
      {"two's complement, 12 bits", 2000.0, 0.0, 12},
      {"offset binary, 14 bits", 7000.0, 8000.0, 14},
  };
  for (const int n : {1024, kLong}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << n << " samples");
      ModelFixture f(2);
      f.link.source = TChannelDataLink::dsImported;
      f.link.SourceOutput().Link(f.model.Raw.Input());
      f.link.Send(SineCodes(n, 31, c.amplitude, c.offset));
      f.model.WaitForResults();
      EXPECT_EQ(f.link.importWidth, c.width);
      const double fullScale = 20.0 * std::log10(c.amplitude / std::ldexp(1.0, c.width - 1));
      EXPECT_NEAR(f.model.FFTStatistics.FundamentalAmplitude, fullScale, 0.01);
      const TFFTStatistics analysed = f.model.FFTStatistics;
      ASSERT_TRUE(f.model.RecalculateFFT());
      f.model.WaitForResults();
      EXPECT_EQ(f.link.importWidth, c.width);
      EXPECT_EQ(f.model.FFTStatistics.FundamentalAmplitude, analysed.FundamentalAmplitude);
      EXPECT_EQ(f.model.FFTStatistics.SNR, analysed.SNR);
    }
  }
}

// Settings changed while a long block is analysed: the figures the block got
// with the settings before are never shown beside the new ones. The block in
// flight goes through again with the settings shown and brings the figures,
// with or without a block shown before: the older block never takes its
// place.
TEST(ChannelModelWorker, FiguresShownAreThoseOfTheSettingsShown) {
  struct Case {
    const char* name;
    bool blockShownBefore;
    bool windowChanged; // else the harmonic count
  };
  const Case cases[] = {{"window, no block before", false, true},
                        {"window, a block before", true, true},
                        {"harmonic count, no block before", false, false},
                        {"harmonic count, a block before", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFixture f(2);
    f.link.SourceOutput().Link(f.model.Raw.Input());
    if (c.blockShownBefore) {
      f.link.Send(SineCodes(kLong, 1021, 1000.0, 2048.0));
      f.model.WaitForResults();
    }
    // The window's width in bins and the harmonic count of each set of
    // figures shown from here on.
    std::vector<std::pair<int, int>> shown;
    const auto record = [&] {
      shown.emplace_back(f.model.FFTStatistics.SuggestedDCExclBinCount, f.model.FFTStatistics.HarmonicCount);
    };
    QObject::connect(&f.model, &TChannelModel::changed, record);
    QObject::connect(&f.model, &TChannelModel::statisticsChanged, record);
    f.link.Send(SineCodes(kLong, 1031, 1000.0, 2048.0));
    // The block's results are in no sooner than the message loop, or a wait,
    // takes them: the change comes while they are on their way.
    if (c.windowChanged) {
      f.controls.WindowIndex = 2;
      f.model.ReconfigureFFTWindowType();
    } else {
      f.controls.HarmonicCountIndex = 2;
      f.model.RecalculateFFT();
    }
    f.model.WaitForResults();
    const int window = kr_window_bin_count(f.controls.WindowIndex);
    if (c.windowChanged) {
      EXPECT_EQ(f.controls.DCBins, window) << "the bins to omit follow the window";
      EXPECT_EQ(f.controls.HarmonicBins, window);
    }
    ASSERT_FALSE(shown.empty());
    for (const auto& [bins, harmonics] : shown) {
      EXPECT_EQ(bins, window);
      EXPECT_EQ(harmonics, f.controls.HarmonicCountIndex + 1);
    }
    EXPECT_EQ(f.fundamentals.back(), 1031) << "the block in flight is shown last";
    EXPECT_FALSE(f.busyReports.back());
  }
}

// The averaging switch, set while a long block is being analysed, waits for
// nothing: the engine takes it with the next block, which is averaged with
// the blocks after it once on, and shown alone once off.
TEST(ChannelModelWorker, TheAveragingSwitchGoesWithTheNextBlock) {
  ModelFixture f(2);
  QObject::connect(&f.session, &Session::fftAverageCountRequested, [](int* count) { *count = 2; });
  f.link.SourceOutput().Link(f.model.Raw.Input());
  const auto levelAt = [&f](int bin) { return f.model.PlotData.ShownY(static_cast<std::size_t>(bin)); };
  f.link.Send(SineCodes(kLong, 1021, 1000.0, 2048.0));
  f.model.SetFFTAveraging(true);
  EXPECT_TRUE(f.model.FFTAveraging);
  f.model.WaitForResults();
  const double alone = levelAt(1021);
  f.link.Send(SineCodes(kLong, 1031, 1000.0, 2048.0));
  f.model.WaitForResults();
  f.link.Send(SineCodes(kLong, 1041, 1000.0, 2048.0));
  f.model.WaitForResults();
  EXPECT_LT(levelAt(1041), alone - 3.0) << "averaged with the block before";
  EXPECT_LT(levelAt(1031), alone - 3.0);
  EXPECT_GT(levelAt(1031), alone - 20.0);

  f.link.Send(SineCodes(kLong, 1051, 1000.0, 2048.0));
  f.model.SetFFTAveraging(false);
  f.model.WaitForResults();
  f.link.Send(SineCodes(kLong, 1061, 1000.0, 2048.0));
  f.model.WaitForResults();
  EXPECT_EQ(f.fundamentals.back(), 1061);
  EXPECT_NEAR(levelAt(1061), alone, 0.01) << "shown alone";
  EXPECT_LT(levelAt(1051), alone - 60.0);
}

// The dB units, switched while a long block is being analysed, wait for
// nothing: the figures shown move at once, and those of the block on its way
// are shown in the units switched to, as a switch once it is in gives them.
TEST(ChannelModelWorker, TheUnitsSwitchWaitsForNoBlock) {
  const auto figures = [](const TFFTStatistics& s) {
    return std::vector<double>{s.SNR, s.THD, s.SINAD, s.PeakSFDR, s.ENOB, s.PeakHarmonics[2].Amplitude};
  };
  ModelFixture reference(2);
  reference.link.SourceOutput().Link(reference.model.Raw.Input());
  reference.link.Send(SineCodes(kLong, 1021, 1000.0, 2048.0));
  reference.model.WaitForResults();
  const std::vector<double> dBFS = figures(reference.model.FFTStatistics);
  reference.link.Send(SineCodes(kLong, 1031, 1000.0, 2048.0));
  reference.model.WaitForResults();
  ASSERT_TRUE(reference.model.SetdBUnits(0));
  const std::vector<double> dBc = figures(reference.model.FFTStatistics);
  ASSERT_NE(dBc, figures(TFFTStatistics{}));

  ModelFixture f(2);
  f.link.SourceOutput().Link(f.model.Raw.Input());
  f.link.Send(SineCodes(kLong, 1021, 1000.0, 2048.0));
  f.model.WaitForResults();
  ASSERT_EQ(figures(f.model.FFTStatistics), dBFS);
  f.link.Send(SineCodes(kLong, 1031, 1000.0, 2048.0));
  ASSERT_TRUE(f.model.SetdBUnits(0));
  EXPECT_EQ(f.fundamentals.back(), 1021) << "the switch waited for the block on its way";
  EXPECT_EQ(f.model.FFTStatistics.SNR, dBFS[0] + f.model.FFTStatistics.FundamentalAmplitude);
  f.model.WaitForResults();
  EXPECT_EQ(f.fundamentals.back(), 1031);
  EXPECT_EQ(figures(f.model.FFTStatistics), dBc);
  EXPECT_FALSE(f.busyReports.back());
}

// An analysis that fails outside the engine (here a histogram of codes too
// wide to count) is shown, not taken for results of another plot type.
TEST(ChannelModelWorker, AFailedAnalysisIsShown) {
  ModelFixture f(3);
  f.link.source = TChannelDataLink::dsImported; // the width follows the data
  f.environment.MaxHistogramSampleWidth = 62;
  std::vector<double> wide(kLong, 0.0);
  wide[1] = std::ldexp(1.0, 61);
  f.model.RawData.Y = wide;
  f.model.ProcessData();
  f.model.WaitForResults();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_TRUE(f.ui.boxes[0].text.startsWith("Channel analysis failed")) << f.ui.boxes[0].text.toStdString();
  EXPECT_EQ(f.stops, 1);
}

// The plot changed while a long block was analysed: results for a plot type
// left meanwhile are not shown, and a spectrum takes the X axis now chosen.
TEST(ChannelModelWorker, ResultsFollowThePlotAsItIsWhenTheyArrive) {
  ModelFixture left(2);
  left.model.RawData.Y = SineCodes(kLong, 1021, 1000.0, 2048.0);
  left.model.ProcessData();
  left.context.PlotType = 1;
  left.model.WaitForResults();
  EXPECT_EQ(left.changes, 0);
  EXPECT_TRUE(left.model.PlotData.Y.empty());

  ModelFixture bins(2);
  bins.model.RawData.Y = SineCodes(kLong, 1021, 1000.0, 2048.0);
  bins.model.ProcessData();
  bins.controls.XAxisFrequency = false;
  bins.model.WaitForResults();
  EXPECT_EQ(bins.changes, 1);
  ASSERT_EQ(bins.model.PlotData.X.size(), static_cast<std::size_t>(kLong / 2 + 1));
  EXPECT_EQ(bins.model.PlotData.X.back(), kLong / 2);
  EXPECT_FALSE(bins.model.TakePlotRange()) << "the range found for Hz is not used";
}

// A block that arrives while the plot changes type is shown as the type the
// plot has once its results come, with or without a block shown before: it
// is neither lost nor left behind the block before it.
TEST(ChannelModelWorker, ABlockArrivingAsThePlotChangesTypeIsShownAsTheNewType) {
  for (const bool blockBefore : {false, true}) {
    SCOPED_TRACE(blockBefore ? "a block shown before" : "no block before");
    ModelFixture f(2);
    f.link.SourceOutput().Link(f.model.Raw.Input());
    if (blockBefore) {
      f.link.Send(SineCodes(kLong, 1021, 1000.0, 2048.0));
      f.model.WaitForResults();
    }
    const std::vector<double> arrived = SineCodes(kLong, 1031, 1000.0, 2048.0);
    f.link.Send(arrived);
    f.context.PlotType = 1;
    f.model.SetDataProcessingFilter();
    f.model.ProcessData();
    f.model.WaitForResults();
    ASSERT_EQ(f.model.RawData.Y.size(), arrived.size());
    EXPECT_TRUE(std::equal(arrived.begin(), arrived.end(), f.model.RawData.Y.begin()));
    EXPECT_EQ(f.model.PlotData.Y.size(), arrived.size()) << "shown as a time-domain trace";
    EXPECT_EQ(f.model.PlotData.Y[5], arrived[5]);
    EXPECT_FALSE(f.busyReports.back());
  }
}

// The block shown asked for again while a newer one is on its way (a
// setting changed, areas drawn) is asked for once that one is in: the newer
// block goes through with what is set then, as when asked after it came.
TEST(ChannelModelWorker, AskingAgainWhileABlockIsOnItsWayAnalysesItAgainOnceIn) {
  for (const bool whileOnItsWay : {false, true}) {
    SCOPED_TRACE(whileOnItsWay ? "asked while on its way" : "asked once in");
    ModelFixture f(2);
    f.link.SourceOutput().Link(f.model.Raw.Input());
    f.link.Send(SineCodes(kLong, 1021, 1000.0, 2048.0));
    f.model.WaitForResults();
    f.link.Send(SineCodes(kLong, 1031, 1000.0, 2048.0));
    if (!whileOnItsWay)
      f.model.WaitForResults();
    f.model.ProcessData();
    f.model.WaitForResults();
    EXPECT_EQ(f.fundamentals, (std::vector<int>{1021, 1031, 1031}));
    EXPECT_FALSE(f.busyReports.back());
  }
}

// A reset forgets the data: what was still being analysed for it does not
// come back.
TEST(ChannelModelWorker, AResetDropsTheResultsStillOnTheirWay) {
  ModelFixture f(2);
  f.model.RawData.Y = SineCodes(kLong, 1021, 1000.0, 2048.0);
  f.model.ProcessData();
  f.model.Reset();
  f.model.WaitForResults();
  EXPECT_EQ(f.changes, 0);
  EXPECT_TRUE(f.model.RawData.Y.empty());
  EXPECT_TRUE(f.model.PlotData.Y.empty());
  EXPECT_EQ(f.busyReports, (std::vector<bool>{true, false}));
}

// A channel closed while it analyses frees the capture waiting for it, and
// what it was still analysing is never taken in.
TEST(ChannelModelWorker, EndingTheAnalysisFreesTheCaptureAndDropsWhatWasOnItsWay) {
  ModelFixture f(2);
  f.model.RawData.Y = SineCodes(kLong, 1021, 1000.0, 2048.0);
  f.model.ProcessData();
  f.model.EndAnalysis();
  EXPECT_EQ(f.busyReports, (std::vector<bool>{true, false}));
  QCoreApplication::processEvents();
  f.model.WaitForResults();
  EXPECT_EQ(f.changes, 0);
  EXPECT_TRUE(f.model.PlotData.Y.empty());
}

// What the analysis must tell the user reaches the user-interface thread:
// a histogram too wide for its limit is a notice, once while it lasts.
TEST(ChannelModelWorker, NoticesOfALongBlockAreShownOnceWhileTheyLast) {
  ModelFixture f(3);
  const std::vector<QString>& notices = f.alerts;
  f.environment.MaxHistogramSampleWidth = 8;
  f.model.RawData.Y = SineCodes(kLong, 1021, 1000.0, 2048.0);
  for (int block = 0; block < 2; ++block) {
    f.model.ProcessData();
    f.model.WaitForResults();
  }
  EXPECT_EQ(f.changes, 2);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(notices[0].contains("Max Histogram Sample Width")) << notices[0].toStdString();
}

} // namespace
