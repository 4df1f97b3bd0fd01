/*
 * Checks what a channel draws over its spectrum: harmonic, IMD, ACPR and noise marks, the
 * read-outs that open beside labels, and the areas that become bin masks. The mark and read-out
 * tests write invented results into channel 1's FFTStatistics, turn switches in the plot's FFT
 * settings, then call for an update and look at the lines and labels. That order is needed, as the
 * marks take up the results and switches when updated, not when these are written. The two area
 * tests at the end use a bare plot surface and an overlay of their own, and compare masks bin by
 * bin.
 */
#include "tests/kr5/channels/PlotFixture.h"

#include "kr5/channelmodel/TFFTControlSettings.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/overlays/TFFTAreasOverlay.h"
#include "platform/plot/PlotSurface.h"
#include "tests/support/RunUntil.h"

#include <QApplication>
#include <QLocale>
#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// An FFT plot whose channel 1 holds a spectrum, with the harmonic switch on;
// the test writes the analysis results it needs and places the marks.
struct SpectrumPlot : PlotFixture {
  // The plot is connected before the block is sent so that channel 1 takes it, and the results are
  // written after it because analysing a block fills the same statistics.
  explicit SpectrumPlot(int plotType = 2) : PlotFixture(plotType) {
    plot->SetPlotType(plotType);
    plot->Connect(1);
    settings().DisplayHarmonicLabels = true;
    link.Send(SineCodes(1024, 101, 1800.0, 2048.0));
    TFFTStatistics& s = channel(1).Model.FFTStatistics;
    s.HarmonicCount = 7;
    s.FundamentalBin = 101.0;
    s.Tone2Bin = 150.0;
    // Entry k stands for harmonic k + 1 and gets bin 200 + 10k, or 5 more for the second tone:
    // entry 2 is the 3rd harmonic, at 220 and 225. Within a method no two harmonics share a bin,
    // so a spur placed on one matches that one alone.
    for (auto* table : {&s.PeakHarmonics, &s.IntegratedHarmonics, &s.PeakHarmonics2, &s.IntegratedHarmonics2})
      for (int k = 1; k < TFFTStatistics::kSpurEntry; ++k)
        (*table)[k].Bin = 200 + 10 * k + (table == &s.PeakHarmonics2 || table == &s.IntegratedHarmonics2 ? 5 : 0);
    s.PeakHarmonics[TFFTStatistics::kSpurEntry].Bin = s.IntegratedHarmonics[TFFTStatistics::kSpurEntry].Bin = 400;
  }
  TFFTControlSettings& settings() { return *plot->PlotContext.FFTControls; }
  TFFTStatistics& statistics() { return channel(1).Model.FFTStatistics; }
  void setSpur(int bin) {
    for (auto* table : {&statistics().PeakHarmonics, &statistics().IntegratedHarmonics, &statistics().PeakHarmonics2,
                        &statistics().IntegratedHarmonics2})
      (*table)[TFFTStatistics::kSpurEntry].Bin = bin;
  }
  void update() {
    channel(1).UpdateHarmonicMarkers();
    channel(1).UpdateIMDMarkers();
  }
  // The texts of the shown harmonic labels of channel 1, each with its line
  // shown too.
  QStringList shownHarmonics() {
    QStringList texts;
    for (const auto& table : channel(1).HarmonicMarks.Marks)
      for (const THarmonicMarker& mark : table) {
        // Checked for hidden marks as well, in every table, so a line left behind without its
        // label fails each test that calls this.
        EXPECT_EQ(mark.Limit->Visible(), mark.Annotation->Visible());
        if (mark.Annotation->Visible())
          texts << mark.Annotation->Text();
      }
    return texts;
  }
};

TEST(HarmonicMarks, ShowTheChosenMethodsMarksWithTheirLabels) {
  struct Case {
    const char* name;
    int plotType, count, spur;
    QStringList shown;
  };
  // In the second case the spur's bin 220 is entry 2, so H3 and SFDR share one label. In the
  // third, 225 is entry 2 of tone 2, which becomes H2-3/SFDR; the harmonics of tone 1, at 210 and
  // 220, do not meet the spur, and a plain SFDR label remains as well.
  const Case cases[] = {
      {"one harmonic", 2, 1, 400, {" F ", " H2 ", " SFDR "}},
      {"SFDR on the 3rd harmonic", 2, 3, 220, {" F ", " H2 ", " H3/SFDR ", " H4 "}},
      {"two-tone, SFDR on a tone-2 harmonic",
       6,
       2,
       225,
       {" F1 ", " F2 ", " H1-2 ", " H2-2 ", " H1-3 ", " H2-3/SFDR ", " SFDR "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumPlot f(c.plotType);
    f.statistics().HarmonicCount = c.count;
    f.setSpur(c.spur);
    f.update();
    QStringList shown = f.shownHarmonics();
    shown.sort();
    QStringList expected = c.shown;
    expected.sort();
    EXPECT_EQ(shown, expected);
  }
}

TEST(HarmonicMarks, FundamentalStandsAtTheRoundedBinOrAtItsFrequency) {
  SpectrumPlot f;
  // Halfway between two bins: on an axis in bins the mark rounds up to 1024, on one in frequency
  // it keeps the fraction.
  f.statistics().FundamentalBin = 1023.5;
  f.settings().XAxisFrequency = false;
  f.update();
  // This reference is read again after the second update, so the test relies on updates moving the
  // existing marks instead of making new ones.
  const THarmonicMarker& fundamental = f.channel(1).HarmonicMarks.Marks[THarmonicMarksOverlay::Table(true, false)][0];
  EXPECT_EQ(fundamental.Limit->Line1Position(), 1024.0);
  EXPECT_EQ(fundamental.Annotation->X(), 1024.0);
  f.settings().XAxisFrequency = true;
  f.update();
  EXPECT_DOUBLE_EQ(fundamental.Limit->Line1Position(), 1023.5 * f.channel(1).Model.BinWidth);
  // Every label of an update stands in one row near the top of the view.
  const THarmonicMarker& second = f.channel(1).HarmonicMarks.Marks[THarmonicMarksOverlay::Table(true, false)][1];
  EXPECT_EQ(second.Annotation->Y(), fundamental.Annotation->Y());
  EXPECT_GT(fundamental.Annotation->Y(), 50.0);
  EXPECT_LE(fundamental.Annotation->Y(), 100.0);
}

// A spur beside the fundamental, and harmonics crowded together: each label
// stands clear of the others, the fundamental's in the top row.
TEST(HarmonicMarks, CrowdedLabelsStandClearOfEachOtherWithTheFundamentalOnTop) {
  SpectrumPlot f;
  // Label boxes depend on the layout, so the plot gets a fixed size and is shown, and pending
  // events run before the marks are placed.
  f.plot->resize(640, 480);
  f.plot->show();
  QApplication::processEvents();
  f.setSpur(102);
  // The seven marked harmonics land on bins 104 to 110, one bin apart. The integrated table is
  // changed because that method is in force here.
  for (int k = 1; k < TFFTStatistics::kSpurEntry; ++k)
    f.statistics().IntegratedHarmonics[k].Bin = 103 + k;
  f.update();
  const auto& marks = f.channel(1).HarmonicMarks.Marks[THarmonicMarksOverlay::Table(true, false)];
  const kr::PlotAnnotation& fundamental = *marks[0].Annotation;
  const kr::PlotAnnotation& spur = *marks[TFFTStatistics::kSpurEntry].Annotation;
  ASSERT_TRUE(spur.Visible());
  EXPECT_EQ(spur.Text(), QStringLiteral(" SFDR "));
  // Y is a plot position that grows upward, so a smaller value means a lower row.
  EXPECT_LT(spur.Y(), fundamental.Y());
  std::vector<QRectF> boxes;
  for (const auto& table : f.channel(1).HarmonicMarks.Marks)
    for (const THarmonicMarker& mark : table)
      if (mark.Annotation->Visible()) {
        EXPECT_LE(mark.Annotation->Y(), fundamental.Y()) << mark.Annotation->Text().toStdString();
        boxes.push_back(mark.Annotation->BoxRect());
      }
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
  EXPECT_LE(spur.BoxRect().bottom(), f.plot->Plot->DataViewRect().bottom());
}

TEST(HarmonicMarks, NoneShowWhenTheChannelOrTheSwitchesSayNo) {
  struct Case {
    const char* name;
    void (*change)(SpectrumPlot&);
  };
  const Case cases[] = {
      {"switch off", [](SpectrumPlot& f) { f.settings().DisplayHarmonicLabels = false; }},
      {"inactive channel", [](SpectrumPlot& f) { f.channel(1).Active = false; }},
      {"hidden trace", [](SpectrumPlot& f) { f.channel(1).PlotChannel->SetVisible(false); }},
      {"no points", [](SpectrumPlot& f) { f.channel(1).Model.PlotData = TXYData(); }},
      {"time domain", [](SpectrumPlot& f) { f.plot->PlotContext.PlotType = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumPlot f;
    f.update();
    // Without labels to begin with, an empty list after the change would prove nothing.
    ASSERT_FALSE(f.shownHarmonics().isEmpty());
    c.change(f);
    f.update();
    EXPECT_TRUE(f.shownHarmonics().isEmpty());
  }
}

TEST(HarmonicMarks, SpectrumMarksGoWhenThePlotLeavesTheSpectrum) {
  SpectrumPlot f;
  f.settings().DisplayACPR = f.settings().DisplayNoise = true;
  f.channel(1).UpdateFFTReadouts(false, false);
  const TFormPlotChannel& channel = f.channel(1);
  ASSERT_TRUE(channel.ACPRBands.Bands[0].Limit->Visible());
  ASSERT_TRUE(channel.NoiseLines.AverageNoiseLine.Limit->Visible());
  // No update call follows: changing the plot type must take the marks down by itself.
  f.plot->SetPlotType(3);
  EXPECT_TRUE(f.shownHarmonics().isEmpty());
  EXPECT_FALSE(channel.ACPRBands.Bands[0].Limit->Visible());
  EXPECT_FALSE(channel.NoiseLines.AverageNoiseLine.Limit->Visible());
}

TEST(HarmonicMarks, SwitchingTheMethodHidesTheOtherMethodsMarks) {
  SpectrumPlot f;
  f.update();
  // Each method has tables of its own, picked by the first argument of Table, so a switch must
  // hide one set as well as show the other.
  const auto& integrated = f.channel(1).HarmonicMarks.Marks[THarmonicMarksOverlay::Table(true, false)];
  const auto& peak = f.channel(1).HarmonicMarks.Marks[THarmonicMarksOverlay::Table(false, false)];
  EXPECT_TRUE(integrated[1].Limit->Visible());
  f.settings().Integrated = false;
  f.update();
  EXPECT_TRUE(peak[1].Limit->Visible());
  EXPECT_FALSE(integrated[1].Limit->Visible());
  EXPECT_FALSE(integrated[0].Annotation->Visible());
}

TEST(IMDMarks, EachOrderShowsWithItsSwitchOnTwoTonePlots) {
  SpectrumPlot f(6);
  f.settings().Display3rdOrderIMD = true;
  f.settings().XAxisFrequency = false;
  f.statistics().IntegratedIMD.Order3[0].Bin = 204.5;
  f.update();
  TIMDMarksOverlay& imd = f.channel(1).IMDMarks;
  int shown = 0;
  // The 2nd-order switch is not turned on, so these marks must stay hidden for both methods; index
  // 0 holds the peak marks and 1 the integrated ones.
  for (const auto* set : {&imd.Marks2[0], &imd.Marks2[1]})
    for (const TIMDMarker& mark : *set)
      shown += mark.Annotation->Visible() ? 1 : 0;
  EXPECT_EQ(shown, 0);
  for (const TIMDMarker& mark : imd.Marks3[1]) {
    EXPECT_TRUE(mark.Limit->Visible());
    EXPECT_EQ(mark.Annotation->Text(), " IMD-3 ");
  }
  for (const TIMDMarker& mark : imd.Marks3[0])
    EXPECT_FALSE(mark.Annotation->Visible());
  EXPECT_EQ(imd.Marks3[1][0].Limit->Line1Position(), 205.0);

  // The type is set in the context directly, so the update has to hide the marks. Type 2 has a
  // single tone, which gives no intermodulation products.
  f.plot->PlotContext.PlotType = 2;
  f.update();
  EXPECT_FALSE(imd.Marks3[1][0].Limit->Visible());
}

TEST(HoverReadouts, HarmonicReadOutOpensBesideTheLabelAndClosesWhenThePointerMoves) {
  // Digit grouping and the decimal sign in the read-out follow the locale, so it is fixed here and
  // set back at the end.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  SpectrumPlot f;
  f.plot->resize(900, 600);
  f.plot->show();
  TFFTHarmonic& third = f.statistics().IntegratedHarmonics[2];
  third.Frequency = 224609.375;
  third.Amplitude = -85.4321;
  f.update();
  TFormPlotChannel& channel = f.channel(1);
  const THarmonicMarker& mark = channel.HarmonicMarks.Marks[THarmonicMarksOverlay::Table(true, false)][2];
  channel.DisplayHarmonicAnnotation(mark.Annotation->Handle());
  kr::PlotAnnotation& box = *channel.HarmonicHover.Annotation();
  EXPECT_TRUE(box.Visible());
  // 224609.375 is shown in whole hertz with grouping, and -85.4321 with three decimals. Carriage
  // returns part the lines of the box.
  EXPECT_EQ(box.Text(), QStringLiteral("Harmonic 3\rFrequency: 224,609 Hz\rBin:       220\rAmplitude: -85.432 dB"));
  EXPECT_EQ(mark.Annotation->Layer(), 110);
  EXPECT_EQ(box.Y(), mark.Annotation->Y());

  // The pointer resting keeps it open; moved, the next tick closes it and the
  // label goes back to the marks' layer.
  channel.HarmonicHover.Tick(channel.HarmonicHover.HoverCursor);
  EXPECT_TRUE(box.Visible());
  channel.HarmonicHover.Tick(channel.HarmonicHover.HoverCursor + QPoint(3, 0));
  EXPECT_FALSE(box.Visible());
  EXPECT_EQ(mark.Annotation->Layer(), TFormPlotChannel::kHarmonicLabelLayer);
  EXPECT_FALSE(channel.HarmonicHover.Timer.isActive());

  // By the line too; a mark near the right end keeps the box 20 pixels
  // inside the axis.
  kr::PlotAxis& axis = f.plot->Plot->XAxis();
  // The axis ends 1% past the mark, at about 226,855 Hz, so a box opened to the right of the line
  // would not fit and has to move left.
  axis.SetMinSpan(0.0, third.Frequency * 1.01);
  f.update();
  channel.DisplayHarmonicAnnotation(mark.Limit->Handle());
  ASSERT_TRUE(box.Visible());
  // Margin and pen count on both sides. The frequency line stands for the width of the text, so it
  // must stay the widest line of the box.
  const double boxWidth =
      f.plot->Plot->TextExtent("Frequency: 224,609 Hz", box.Font()).width() + 2 * (box.OuterMargin() + box.PenWidth());
  // X is the left edge of the box, so adding its width gives the right edge; one pixel is allowed
  // for rounding.
  EXPECT_NEAR(axis.PositionToPixels(box.X()) + boxWidth, axis.PositionToPixels(axis.Max()) - 20.0, 1.0);

  // Another channel's marks, or an inactive channel, open nothing.
  box.SetVisible(false);
  // The handle belongs to a mark of channel 1, so channel 2 must not take it for one of its own.
  f.channel(2).DisplayHarmonicAnnotation(mark.Limit->Handle());
  EXPECT_FALSE(f.channel(2).HarmonicHover.Annotation()->Visible());
  QLocale::setDefault(QLocale::system());
}

TEST(HoverReadouts, IMDReadOutNamesTheOrder) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  SpectrumPlot f(6);
  f.settings().Display2ndOrderIMD = true;
  TFFTIMDProduct& product = f.statistics().IntegratedIMD.Order2[1];
  // The values are amplitude, frequency and bin, in that order; 49.6 is displayed as bin 50.
  product = {-90.5, 48828.125, 49.6};
  f.update();
  TFormPlotChannel& channel = f.channel(1);
  channel.DisplayIMDAnnotation(channel.IMDMarks.Marks2[1][1].Limit->Handle());
  EXPECT_EQ(channel.IMDHover.Annotation()->Text(),
            QStringLiteral("2nd Order IMD\rFrequency: 48,828\rBin:       50\rAmplitude: -90.500"));
  QLocale::setDefault(QLocale::system());
}

TEST(ChannelOverlays, FFTAreasGiveTheMasksShowAndGoWithTheirLimits) {
  kr::PlotSurface plot;
  TFFTControlSettings controls;
  controls.XAxisFrequency = false;
  TPlotContext context;
  context.FFTControls = &controls;
  TFFTAreasOverlay areas(context, nullptr);
  areas.Attach(plot, 0);
  auto add = [&plot](std::vector<TFFTArea*>& list, double from, double to) {
    auto* area = new TFFTArea;
    area->Limit = plot.Limit(plot.AddLimit());
    area->Limit->SetStyle(kr::PlotLimitStyle::BandX);
    area->Limit->SetLine1Position(from);
    area->Limit->SetLine2Position(to);
    list.push_back(area);
  };
  std::vector<std::uint8_t> mask;
  areas.UpdateInclusionMask(8, 1.0, mask);
  EXPECT_EQ(mask, std::vector<std::uint8_t>(8, 1)); // no inclusion area keeps every bin
  add(areas.ExclusionAreas, 1.0, 2.0);
  add(areas.InclusionAreas, 4.0, 6.0);
  // An exclusion mask has 1 where a bin is left out, an inclusion mask has 1 where it is kept.
  // Both ends of an area count, so 1 to 2 marks two bins.
  areas.UpdateExclusionMask(8, 1.0, mask);
  EXPECT_EQ(mask, (std::vector<std::uint8_t>{0, 1, 1, 0, 0, 0, 0, 0}));
  // The same vector is passed again, and bins 1 and 2 must come back as 0: a call rewrites the
  // whole mask instead of adding to it.
  areas.UpdateInclusionMask(8, 1.0, mask);
  EXPECT_EQ(mask, (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 1, 1, 0}));
  controls.IgnoreExclusionMasks = true;
  areas.UpdateExclusionMask(8, 1.0, mask);
  EXPECT_EQ(mask, std::vector<std::uint8_t>(8, 0));

  areas.SetShown(true);
  EXPECT_TRUE(areas.ExclusionAreas[0]->Limit->Visible());
  areas.SetShown(false);
  EXPECT_FALSE(areas.InclusionAreas[0]->Limit->Visible());
  areas.Remove();
  EXPECT_TRUE(areas.ExclusionAreas.empty());
  EXPECT_EQ(plot.LimitCount(), 0);
}

// The masks a job takes are made again when anything they come from changes,
// and shared, not made again, while nothing does.
TEST(ChannelOverlays, FFTAreaMasksAreMadeAgainOnlyWhenTheirAreasOrSettingsChange) {
  kr::PlotSurface plot;
  TFFTControlSettings controls;
  TPlotContext context;
  context.FFTControls = &controls;
  TFFTAreasOverlay areas(context, nullptr);
  areas.Attach(plot, 0);
  // No area: no masks, every bin analysed; none for an empty spectrum.
  EXPECT_EQ(areas.Masks(8, 1.0).Exclusion, nullptr);
  EXPECT_EQ(areas.Masks(8, 1.0).Inclusion, nullptr);
  EXPECT_TRUE(areas.Masks(8, 1.0).AnyBin);
  EXPECT_FALSE(areas.Masks(0, 1.0).AnyBin);
  auto* area = new TFFTArea;
  area->Limit = plot.Limit(plot.AddLimit());
  area->Limit->SetStyle(kr::PlotLimitStyle::BandX);
  area->Limit->SetLine1Position(2.0);
  area->Limit->SetLine2Position(4.0);
  areas.ExclusionAreas.push_back(area);
  int bins = 8;
  double binWidth = 1.0;
  TBinMasks last = areas.Masks(bins, binWidth);
  EXPECT_EQ(*last.Exclusion, (std::vector<std::uint8_t>{0, 0, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(*last.Inclusion, std::vector<std::uint8_t>(8, 1));
  EXPECT_TRUE(last.AnyBin);
  // Pointers are compared, not contents, since a mask made again could hold equal bytes.
  EXPECT_EQ(areas.Masks(bins, binWidth).Exclusion, last.Exclusion) << "nothing changed";

  struct Change {
    const char* name;
    std::function<void()> make;
    std::vector<std::uint8_t> exclusion;
  };
  // The changes add up, so their order matters. With the line at 5 and 2 Hz per bin, 2 to 5 Hz
  // covers bins 1 to 2, as 2.5 truncates; with the axis in bins it is 2 to 5 again, whatever the
  // width.
  const Change changes[] = {
      {"a line moved", [&] { area->Limit->SetLine2Position(5.0); }, {0, 0, 1, 1, 1, 1, 0, 0}},
      {"the bin width", [&] { binWidth = 2.0; }, {0, 1, 1, 0, 0, 0, 0, 0}},
      {"the X axis in bins", [&] { controls.XAxisFrequency = false; }, {0, 0, 1, 1, 1, 1, 0, 0}},
      {"a longer spectrum", [&] { bins = 10; }, {0, 0, 1, 1, 1, 1, 0, 0, 0, 0}},
      // The only area ignored: no masks, every bin analysed.
      {"the areas ignored", [&] { controls.IgnoreExclusionMasks = true; }, {}},
      {"the areas heeded", [&] { controls.IgnoreExclusionMasks = false; }, {0, 0, 1, 1, 1, 1, 0, 0, 0, 0}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.make();
    const TBinMasks made = areas.Masks(bins, binWidth);
    EXPECT_NE(made.Exclusion, last.Exclusion);
    EXPECT_TRUE(made.AnyBin);
    if (change.exclusion.empty()) {
      EXPECT_EQ(made.Exclusion, nullptr);
      EXPECT_EQ(made.Inclusion, nullptr);
    } else {
      EXPECT_EQ(*made.Exclusion, change.exclusion);
      EXPECT_EQ(made.Inclusion->size(), change.exclusion.size());
    }
    EXPECT_EQ(areas.Masks(bins, binWidth).Exclusion, made.Exclusion);
    last = made;
  }
  // Every bin left out by an inclusion area that covers none.
  auto* outside = new TFFTArea;
  outside->Limit = plot.Limit(plot.AddLimit());
  outside->Limit->SetStyle(kr::PlotLimitStyle::BandX);
  // The area lies wholly below bin 0 and must mark nothing, whereas clamping both ends to 0 would
  // keep bin 0.
  outside->Limit->SetLine1Position(-5.0);
  outside->Limit->SetLine2Position(-3.0);
  areas.InclusionAreas.push_back(outside);
  EXPECT_FALSE(areas.Masks(bins, binWidth).AnyBin);
}

} // namespace
