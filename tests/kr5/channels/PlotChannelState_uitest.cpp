/*
 * Tests a plot window's channels from an arriving block to what the user sees: stages run,
 * statistics, layers, labels and message boxes. Typically a test makes a PlotFixture, picks the
 * destination with Connect or Select, and sends samples through the fake link. Send returns once
 * the results are in, so the checks can follow at once. The flat-line test instead fills RawData
 * and calls ProcessAndPlotData itself. Message boxes are recorded by the fixture, so a refusal is
 * checked by its text or caption.
 */
#include "tests/kr5/channels/PlotFixture.h"

#include "kr5/channelmodel/ChannelDataFile.h"
#include "kr5/channels/TFormPlotChannelsPanel.h"

#include "kr5/core/TFFTArea.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

// Both ends are included, hence the + 1: Ramp(-2048, 2047) holds 4096 values, one for each signed
// 12-bit code.
std::vector<double> Ramp(double first, double last) {
  std::vector<double> values(static_cast<std::size_t>(last - first + 1));
  std::iota(values.begin(), values.end(), first);
  return values;
}

TEST(PlotChannelState, RawStageMovesSignedCodesToOffsetBinaryAndKeepsTheRawBlock) {
  struct Case {
    const char* name;
    int source, linkWidth;
    double first, last;
    double lowest, highest, mean;
    int width; // the data link's width afterwards (import only)
  };
  // The signed rows expect an offset of half the range and then a clip: at 12 bits -2048 + 2048
  // gives 0, while 4000 + 2048 = 6048 is cut to 4095. The mean is the midpoint of the lowest and
  // highest code, not the average of the samples: it stays 2047.5 although 1953 samples of the
  // second row end up at 4095.
  const Case cases[] = {
      {"signed 12 bits", TChannelDataLink::dsHardware, 12, -2048, 2047, 0, 4095, 2047.5, 12},
      {"signed beyond full scale", TChannelDataLink::dsHardware, 12, -2048, 4000, 0, 4095, 2047.5, 12},
      {"signed at 6 bits counts as 8", TChannelDataLink::dsHardware, 6, -128, 200, 0, 255, 127.5, 6},
      {"unsigned at 6 bits passes", TChannelDataLink::dsHardware, 6, 0, 200, 0, 200, 100, 6},
      {"imported 0..4095 raises 10 bits to 12", TChannelDataLink::dsImported, 10, 0, 4095, 0, 4095, 2047.5, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotFixture f;
    f.link.source = c.source;
    // Both widths start equal, so the last check shows that only the imported row has its width
    // raised: 4095 needs 12 bits and the link offered 10.
    f.link.hardwareWidth = c.linkWidth;
    f.link.importWidth = c.linkWidth;
    f.plot->Connect(1);
    const std::vector<double> block = Ramp(c.first, c.last);
    f.link.Send(block);
    const TFormPlotChannel& channel = f.channel(1);
    // The block must stay as it was sent, negative codes included; the shifted codes are looked
    // for in the statistics and in PlotData.
    EXPECT_EQ(channel.RawData.Y, block);
    // X numbers the samples from 0, so a block of 4096 ends at 4095.
    EXPECT_EQ(channel.Model.FileContent().Data.X.back(), static_cast<double>(block.size() - 1));
    EXPECT_EQ(channel.Model.GeneralStats.LowestCode, c.lowest);
    EXPECT_EQ(channel.Model.GeneralStats.HighestCode, c.highest);
    EXPECT_EQ(channel.Model.GeneralStats.MeanCode, c.mean);
    EXPECT_EQ(*std::max_element(channel.Model.PlotData.Y.begin(), channel.Model.PlotData.Y.end()), c.highest);
    EXPECT_EQ(f.link.importWidth, c.width);
  }
}

TEST(PlotChannelState, ChainRunsTheStagesOfThePlotType) {
  struct Case {
    int plotType;
    std::vector<std::string> stages;
  };
  const Case cases[] = {
      {1, {"Raw", "GeneralStats", "Cooked"}},
      {2, {"Raw", "GeneralStats", "FFT", "Cooked"}},
      {3, {"Raw", "GeneralStats", "Histogram", "Cooked"}},
      {4, {"Raw", "GeneralStats", "Histogram", "INL", "Cooked"}},
      {5, {"Raw", "GeneralStats", "Histogram", "DNL", "Cooked"}},
      {6, {"Raw", "GeneralStats", "FFT", "Cooked"}},
  };
  PlotFixture f;
  f.plot->Connect(1);
  // The block is sent once, so each switch has to process the held samples again by itself. It
  // must not be flat, because an FFT or DNL plot refuses flat data before any stage runs.
  f.link.Send(SineCodes(4096, 101, 2000.0, 2048.0));
  // Every type after every other: a switch leaves no stage of the earlier chain linked.
  for (const Case& from : cases)
    for (const Case& to : cases) {
      f.plot->SetPlotType(from.plotType);
      f.plot->SetPlotType(to.plotType);
      const TFormPlotChannel& channel = f.channel(1);
      // Comparing the whole list catches a stage that is missing, left over or out of order.
      EXPECT_EQ(std::vector<std::string>(channel.Model.StagesRun.begin(), channel.Model.StagesRun.end()), to.stages)
          << from.plotType << " -> " << to.plotType;
      // Types 2 and 6 run the same stages, so the list alone could not tell one from the other.
      EXPECT_EQ(f.plot->PlotContext.PlotType, to.plotType);
    }
}

TEST(PlotChannelState, ActivatingAChannelStacksLayersAndHidesTheOthers) {
  PlotFixture f;
  f.plot->ChannelsPanel->HTMLCheckBoxAutoHideInactive->setChecked(true);
  // Select alone makes the channel the destination: there is no Connect here, yet the two samples
  // sent below must reach channel 3.
  f.channel(3).Select();
  // Layers of channels 1 to 4 in order. The selected channel takes 104, the top one.
  const int expected[] = {103, 102, 104, 101};
  for (int number = 1; number <= 4; ++number) {
    const TFormPlotChannel& channel = f.channel(number);
    SCOPED_TRACE(number);
    EXPECT_EQ(channel.PlotChannel->Layer(), expected[number - 1]);
    EXPECT_EQ(channel.Active, number == 3);
    EXPECT_EQ(channel.PlotChannel->Visible(), number == 3);
    // The action is checked while the trace shows, so despite its name it has to agree with
    // Visible().
    EXPECT_EQ(channel.Row->ActionViewHide->isChecked(), number == 3);
    EXPECT_EQ(channel.Row->LabelName->font().underline(), number == 3);
    EXPECT_EQ(channel.Row->HTMLRadioButtonSelected->isChecked(), number == 3);
  }
  EXPECT_EQ(f.plot->ActiveChannel, &f.channel(3));
  // Only the destination takes the source's blocks.
  f.link.Send({5.0, 6.0});
  EXPECT_EQ(f.channel(3).RawData.Y.size(), 2u);
  EXPECT_TRUE(f.channel(1).RawData.Y.empty());

  // Without auto-hide every trace shows; the bottom layer stays the bottom.
  f.plot->ChannelsPanel->HTMLCheckBoxAutoHideInactive->setChecked(false);
  f.channel(4).Select();
  // Channel 4 rises from 101 to 104 and each of the others drops by one: 103 to 102, 102 to 101,
  // 104 to 103.
  const int after[] = {102, 101, 103, 104};
  for (int number = 1; number <= 4; ++number) {
    EXPECT_EQ(f.channel(number).PlotChannel->Layer(), after[number - 1]) << number;
    EXPECT_TRUE(f.channel(number).PlotChannel->Visible()) << number;
    EXPECT_TRUE(f.channel(number).Row->ActionViewHide->isChecked()) << number;
  }
}

TEST(PlotChannelState, SeveralAcquiredChannelsLeaveTheSourceLinksAlone) {
  PlotFixture f;
  // With more than one channel acquired, selecting only changes which channel is active; it must
  // not link that channel's raw stage to the source.
  f.link.acquired = 3;
  f.channel(2).Select();
  EXPECT_FALSE(f.channel(2).Model.Raw.Input().Linked());
  EXPECT_TRUE(f.channel(2).Active);
}

TEST(PlotChannelState, FlatDataInAnFFTPlotStopsAcquisitionWithItsMessage) {
  PlotFixture f(2);
  TFormPlotChannel& channel = f.channel(1);
  // One sample is enough to count as a flat line. It is set directly, so nothing is processed
  // until the call below.
  channel.RawData = {{0.0}, {100.0}};
  channel.ProcessAndPlotData();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "The data set describes a flat line, cannot calculate an FFT.");
  EXPECT_EQ(f.stops, 1);
  EXPECT_FALSE(channel.Row->ActionSave->isEnabled());
  // The refusal comes before the chain starts, so not even the raw stage is listed.
  EXPECT_TRUE(channel.Model.StagesRun.empty());

  // A time-domain plot draws the same sample.
  f.plot->SetPlotType(1);
  EXPECT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(channel.Model.PlotData.Y, std::vector<double>{100.0});
}

TEST(PlotChannelState, MasksThatExcludeEveryBinStopTheAnalysis) {
  PlotFixture f(2);
  TFormPlotChannel& channel = f.channel(1);
  f.plot->Connect(1);
  // With bins on the X axis the band below is placed in bins. A block of 1024 samples has bins 0
  // to 512, so -5 to 5000 covers them all.
  f.plot->PlotContext.FFTControls->XAxisFrequency = false;
  auto* area = new TFFTArea;
  area->Limit = f.plot->Plot->Limit(f.plot->Plot->AddLimit());
  area->Limit->SetStyle(kr::PlotLimitStyle::BandX);
  area->Limit->SetLine1Position(-5.0);
  area->Limit->SetLine2Position(5000.0);
  channel.Areas.ExclusionAreas.push_back(area);
  f.link.Send(SineCodes(1024, 31, 1000.0, 2048.0));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].caption, "All bins excluded");
  EXPECT_TRUE(f.ui.boxes[0].text.startsWith("FFT statistics cannot be calculated because all bins\nhave been"));
  EXPECT_FALSE(channel.Model.FFTResultsPresent);
  // The figure keeps its initial zero, since no statistics were calculated.
  EXPECT_EQ(channel.FFTStatistics.SNR, 0.0);

  // Ignoring the exclusion areas brings the analysis back.
  f.plot->PlotContext.FFTControls->IgnoreExclusionMasks = true;
  f.link.Send(SineCodes(1024, 31, 1000.0, 2048.0));
  EXPECT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_TRUE(channel.Model.FFTResultsPresent);
  EXPECT_GT(channel.FFTStatistics.SNR, 40.0);
}

TEST(PlotChannelState, ABlockTooShortForAnyBinIsNotAnalysed) {
  PlotFixture f(2);
  f.plot->Connect(1);
  // This sample arrives through the link and meets the message about excluded bins; the flat-line
  // test hands its sample to ProcessAndPlotData and gets the other text.
  f.link.Send({7.0});
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].caption, "All bins excluded");
}

TEST(PlotChannelState, LoadDataIntoPlotKeepsTheUsersZoomUnlessAFitIsDue) {
  PlotFixture f;
  TFormPlotChannel& channel = f.channel(1);
  f.plot->Connect(1);
  f.link.Send(Ramp(0, 99));
  kr::PlotAxis& x = f.plot->Plot->XAxis();
  EXPECT_EQ(x.Min(), 0.0); // a new point count fits the axes: a tenth of the block
  EXPECT_DOUBLE_EQ(x.Span(), 10.0);
  // Stands for the user's zoom. It differs from the fitted view in both start and span, so a fit
  // that should not happen would show.
  x.SetMinSpan(10.0, 20.0);
  // The values change but the count stays at 100, so no fit is due.
  f.link.Send(Ramp(1, 100));
  EXPECT_EQ(x.Min(), 10.0);
  EXPECT_EQ(x.Span(), 20.0);
  // The request holds for one block: the fit brings the span back to 10 and clears the flag.
  channel.RescaleAxes = true;
  f.link.Send(Ramp(1, 100));
  EXPECT_DOUBLE_EQ(x.Span(), 10.0);
  EXPECT_FALSE(channel.RescaleAxes);
}

} // namespace

namespace {

TEST(PlotChannelState, LabelShowsTheSampleCountWithThousandsSeparators) {
  // The default locale belongs to the whole process, so it is put back at the end. The checks are
  // EXPECTs, which let a failing test run on to that line. The new default is set before the
  // window exists, so its labels are made under it.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  PlotFixture f;
  f.plot->Connect(1);
  f.link.Send(std::vector<double>(16384, 0.0));
  EXPECT_EQ(f.channel(1).Row->LabelName->text(), "Channel 1 (16,384 samples)");
  EXPECT_EQ(f.channel(1).Row->LabelName->toolTip(), "Channel 1 (16,384 samples)");
  EXPECT_TRUE(f.channel(1).Row->ActionSave->isEnabled());
  EXPECT_FALSE(f.channel(2).Row->ActionSave->isEnabled());
  EXPECT_TRUE(f.channel(2).Row->ActionLoad->isEnabled());
  QLocale::setDefault(saved);
}

TEST(PlotChannelState, AChannelNamedByAFilePathShowsTheFileNameAndTheWholePathOnHover) {
  PlotFixture f;
  f.plot->Connect(1);
  f.link.Send(std::vector<double>(16, 0.0));
  f.channel(1).SetChannelName(QStringLiteral("/home/user/captures/tone 10 MHz"));
  // Label and window title shorten the name to what follows the last slash; the tooltip and the
  // model keep the full path.
  EXPECT_EQ(f.channel(1).Row->LabelName->text(), "tone 10 MHz (16 samples)");
  EXPECT_EQ(f.channel(1).Row->LabelName->toolTip(), "/home/user/captures/tone 10 MHz (16 samples)");
  EXPECT_EQ(f.channel(1).Model.ChannelName, "/home/user/captures/tone 10 MHz");
  EXPECT_TRUE(f.plot->windowTitle().endsWith(",  Active Channel: tone 10 MHz (Channel 1)"))
      << f.plot->windowTitle().toStdString();
}

TEST(PlotChannelState, SelectingTheSelectedChannelAgainChangesNothing) {
  PlotFixture f;
  f.channel(2).Select();
  // Channels 3 and 4 share the bottom layer, so layers are not unique. Running the selection a
  // second time would lower channel 1 from 103 to 102, which the loop below would catch.
  const int layers[] = {103, 104, 101, 101};
  // A click on the name of the channel that already is the destination.
  f.channel(2).ActionSelectedExecute(nullptr);
  f.channel(2).CaptionDblClick();
  for (int number = 1; number <= 4; ++number)
    EXPECT_EQ(f.channel(number).PlotChannel->Layer(), layers[number - 1]) << number;
  f.channel(2).Deselect(true);
  EXPECT_FALSE(f.channel(2).Model.Raw.Input().Linked());
  EXPECT_FALSE(f.channel(2).Row->HTMLRadioButtonSelected->isChecked());
}

TEST(PlotChannelState, RecalculateFFTWorksOnlyOnAnalysedSamples) {
  PlotFixture f(1);
  TFormPlotChannel& channel = f.channel(1);
  f.plot->Connect(1);
  f.link.Send(SineCodes(1024, 31, 1000.0, 2048.0));
  channel.RecalculateFFT(); // time domain: nothing analysed yet
  EXPECT_EQ(channel.FFTStatistics.SNR, 0.0);
  f.plot->SetPlotType(2);
  ASSERT_TRUE(channel.Model.FFTResultsPresent);
  const double snr = channel.FFTStatistics.SNR;
  // Cleared so that the old figure can come back only through a real recalculation.
  channel.FFTStatistics.SNR = 0.0;
  channel.RecalculateFFT();
  EXPECT_EQ(channel.FFTStatistics.SNR, snr);
  // Units move the figures of a channel with samples, and of no other.
  channel.SetdBUnits(0);
  EXPECT_NE(channel.FFTStatistics.PeakHarmonics[1].Amplitude, 0.0);
  // Channel 2 has no samples, so the change of units must leave its figures as they were.
  const TFFTStatistics before = f.channel(2).FFTStatistics;
  f.channel(2).SetdBUnits(0);
  EXPECT_EQ(f.channel(2).FFTStatistics.SNR, before.SNR);
}

TEST(PlotChannelState, ClosingAPlotLoadedFromAFileWithUnsavedChannelsAsks) {
  for (const bool loaded : {true, false}) {
    auto f = std::make_unique<PlotFixture>();
    f->plot->LoadedFromFile = loaded;
    f->channel(1).Model.Modified = true;
    // The answer has to be set before the window goes, because the question is asked while the
    // plot is destroyed. Only the plot is reset; the fixture lives on so that its recorded boxes
    // can still be read.
    f->ui.answer = UiServices::mbNo;
    f->plot.reset();
    const bool asked = std::any_of(f->ui.boxes.begin(), f->ui.boxes.end(), [](const auto& box) {
      return box.text == "You have not saved this plot. Would you like to?";
    });
    EXPECT_EQ(asked, loaded);
  }
}

} // namespace
