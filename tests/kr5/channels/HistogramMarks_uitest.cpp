/*
 * Checks what a channel makes of histogram blocks: missing codes and their marks, the warning
 * about too few hits, the range a linearity plot needs and the refusal of samples that are too
 * wide. Blocks are built from exact hit counts per code, so the expected figures can be worked out
 * by hand. They go through the link to channel 1, and the tests then read the results, the marks
 * on the plot and the notices raised on the session.
 */
#include "tests/kr5/channels/PlotFixture.h"

#include "kr5/channels/TPlotReadouts.h"

#include <gtest/gtest.h>

namespace {

// A block hitting each code from first to last hits times, except the codes
// listed.
std::vector<double> Hits(int first, int last, int hits, const std::vector<int>& skipped = {}) {
  std::vector<double> block;
  for (int code = first; code <= last; ++code)
    if (std::find(skipped.begin(), skipped.end(), code) == skipped.end())
      block.insert(block.end(), static_cast<std::size_t>(hits), code);
  return block;
}

// A 12-bit histogram plot on channel 1, its notices recorded.
struct HistogramPlot : PlotFixture {
  // The notices are connected before the plot is made anew, so an alert raised while it is set up
  // is recorded too.
  explicit HistogramPlot(int plotType = 3) : PlotFixture(plotType) {
    QObject::connect(&session, &Session::alertRequested, [this](const QString& text) { notices << text; });
    plot = std::make_unique<TFormPlot>(nullptr, session, &info, environment);
    plot->SetPlotType(plotType);
    plot->Connect(1);
  }
  const THistogramResults& results() { return channel(1).Model.HistogramResults; }
  QStringList notices;
};

TEST(HistogramMarks, MissingCodesAreCountedAndMarkedHidden) {
  HistogramPlot f;
  f.link.Send(Hits(100, 3995, 10, {2000, 2001}));
  const THistogramResults& r = f.results();
  EXPECT_EQ(r.LowestCode, 100);
  EXPECT_EQ(r.HighestCode, 3995);
  // The span counts both ends: 3995 - 100 + 1 = 3896.
  EXPECT_EQ(r.CodeSpan, 3896);
  EXPECT_EQ(r.MissingCodes, 2);
  EXPECT_DOUBLE_EQ(r.MissingCodesPercent, 2.0 / 3896 * 100);
  EXPECT_EQ(r.MissingCodeList, (std::vector<int>{2000, 2001}));
  const std::vector<kr::PlotLimit*>& marks = f.channel(1).MissingCodes.Marks;
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0]->Line1Position(), 2000.0);
  EXPECT_EQ(marks[1]->Line1Position(), 2001.0);
  for (const kr::PlotLimit* mark : marks) {
    EXPECT_FALSE(mark->Visible());
    EXPECT_EQ(mark->Layer(), 98);
    EXPECT_EQ(mark->Name(), "MissingCodeLimitLine");
  }

  // The switch shows them, on the active channel of a histogram only.
  f.plot->Readouts->DisplayMissingCodes = true;
  f.channel(1).UpdateHistogramOverlay();
  EXPECT_TRUE(marks[0]->Visible());
  f.channel(1).PlotChannel->SetVisible(false);
  f.channel(1).UpdateHistogramOverlay();
  EXPECT_FALSE(marks[0]->Visible());

  // The next block's marks replace them.
  const int limits = f.plot->Plot->LimitCount();
  f.link.Send(Hits(100, 3995, 10, {3000}));
  ASSERT_EQ(f.channel(1).MissingCodes.Marks.size(), 1u);
  // Two marks go and one comes, so the plot holds one limit fewer; marks left behind would show up
  // in this count.
  EXPECT_EQ(f.plot->Plot->LimitCount(), limits - 1);
}

TEST(HistogramMarks, AThousandMissingCodesAreMarkedNoMore) {
  for (const int missing : {1000, 1001}) {
    SCOPED_TRACE(missing);
    HistogramPlot f;
    std::vector<int> skipped;
    for (int code = 1; code <= missing; ++code)
      skipped.push_back(code);
    // Code 0 is hit, so the skipped codes lie inside the span and count as missing. With 1001 of
    // them the number is still reported, but no mark is made.
    f.link.Send(Hits(0, 2999, 10, skipped));
    EXPECT_EQ(f.results().MissingCodes, missing);
    EXPECT_EQ(f.channel(1).MissingCodes.Marks.size(), missing == 1000 ? 1000u : 0u);
  }
}

TEST(HistogramMarks, TenHitsInEveryCodeAreSufficient) {
  for (const int hits : {10, 9}) {
    SCOPED_TRACE(hits);
    HistogramPlot f;
    std::vector<double> block = Hits(100, 200, 20);
    const std::vector<double> thin = Hits(150, 150, hits);
    // Takes out the 20 hits of code 150, so that the thin count is all it has.
    block.erase(std::remove(block.begin(), block.end(), 150.0), block.end());
    block.insert(block.end(), thin.begin(), thin.end());
    f.link.Send(block);
    EXPECT_EQ(f.channel(1).Model.InsufficientCodes, hits < 10);
    EXPECT_EQ(f.plot->InsufficientCodesAnnotation->Annotation->Visible(), hits < 10);
  }
}

// A sine-like histogram whose two peaks lie range codes apart around
// mid-scale, every code between them well hit.
std::vector<double> Peaks(int range) {
  std::vector<double> block = Hits(2040, 2040 + range, 20);
  const std::vector<double> lower = Hits(2040, 2040, 200), upper = Hits(2040 + range, 2040 + range, 200);
  block.insert(block.end(), lower.begin(), lower.end());
  block.insert(block.end(), upper.begin(), upper.end());
  return block;
}

TEST(HistogramMarks, NarrowLinearityRangeIsNoticedOnceAndStillDrawn) {
  for (const int plotType : {4, 5}) {
    SCOPED_TRACE(plotType);
    HistogramPlot f(plotType);
    // The peaks stand at 2040 and 2059, one code short of the range that suffices.
    f.link.Send(Peaks(19));
    const QString kind = plotType == 4 ? "INL" : "DNL";
    EXPECT_EQ(
        f.notices,
        QStringList{QString("Channel 1: Histogram data contains insufficient codes for %1 calculations.").arg(kind)});
    EXPECT_FALSE(f.channel(1).Model.PlotData.Y.empty());
    EXPECT_TRUE(f.ui.boxes.empty()) << "no modal box in the chain";
    f.link.Send(Peaks(19));
    EXPECT_EQ(f.notices.size(), 1) << "the same condition is told once";
    // A good block in between ends the condition, which is why the next narrow one is told again.
    f.link.Send(Peaks(20));
    EXPECT_EQ(f.notices.size(), 1) << "a range of 20 codes is enough";
    f.link.Send(Peaks(19));
    EXPECT_EQ(f.notices.size(), 2) << "a condition that came back is told again";
  }
}

TEST(HistogramMarks, SamplesWiderThanTheHistogramLimitAreRefused) {
  HistogramPlot f;
  f.environment.MaxHistogramSampleWidth = 10;
  // The session stays the same, so alerts from the new plot still reach the notices.
  f.plot = std::make_unique<TFormPlot>(nullptr, f.session, &f.info, f.environment);
  f.plot->SetPlotType(3);
  f.plot->Connect(1);
  // Codes up to 4095 take 12 bits, over the limit of 10 set above.
  f.link.Send(Hits(0, 4095, 1));
  ASSERT_EQ(f.notices.size(), 1);
  EXPECT_TRUE(f.notices[0].contains("Max Histogram Sample Width"));
  EXPECT_TRUE(f.channel(1).Model.PlotData.Y.empty());
  EXPECT_EQ(f.results().MissingCodes, 0);
}

} // namespace
