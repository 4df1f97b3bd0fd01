/*
 * Checks the calculations behind the channel plots on small arrays whose results can be worked out
 * by hand: raw code conversion, lowest and highest codes, X axes and the test for thinly hit
 * histogram codes. The last test looks at how the processing chain links and unlinks its stages by
 * plot type.
 */
#include "kr5/channels/CodeSufficiency.h"
#include "kr5/channels/RawBlockConversion.h"
#include "kr5/channels/SpectrumAxes.h"
#include "kr5/channels/TChannelProcessingChain.h"
#include "kr5/channels/TGeneralStats.h"
#include "platform/dataflow/RealBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RawBlockConversion, SignedBlocksMoveToOffsetBinaryOfAtLeastEightBits) {
  struct Case {
    const char* name;
    std::vector<double> in;
    int width;
    std::vector<double> out;
    int used;
  };
  // A block with a negative code is shifted by half the range and cut off at the top: at 12 bits
  // -2048 + 2048 = 0 and 4000 + 2048 = 6048 becomes 4095. Width 6 is raised to 8, so the shift is
  // 128 and the top 255. There is no cut at the bottom: -5000 becomes -2952. Without a negative
  // code nothing is shifted or cut, so 300 passes.
  const Case cases[] = {
      {"signed 12 bits", {-2048, -1, 0, 2047}, 12, {0, 2047, 2048, 4095}, 12},
      {"beyond full scale clamps", {-2048, 4000}, 12, {0, 4095}, 12},
      {"below 8 bits counts as 8", {-128, 127, 200}, 6, {0, 255, 255}, 8},
      {"unsigned passes unchanged", {0, 200, 300}, 6, {0, 200, 300}, 8},
      {"still negative stays", {-5000, 0}, 12, {-2952, 2048}, 12},
  };
  for (const Case& c : cases) {
    const kr::RealBuffer in(c.in);
    kr::RealBuffer out = in;
    EXPECT_EQ(ConvertRawBlock(in, out, c.width), c.used) << c.name;
    EXPECT_EQ(std::vector<double>(out.Values().begin(), out.Values().end()), c.out) << c.name;
    EXPECT_EQ(std::vector<double>(in.Values().begin(), in.Values().end()), c.in) << c.name << ": input untouched";
  }
}

TEST(GeneralStats, LowestHighestAndMidpoint) {
  const TGeneralStats ramp = GeneralStatsOf(std::vector<double>{3.0, 9.0, -1.0, 4.0});
  EXPECT_EQ(ramp.LowestCode, -1.0);
  EXPECT_EQ(ramp.HighestCode, 9.0);
  // The midpoint (-1 + 9) / 2 = 4, not the average, which would be 3.75.
  EXPECT_EQ(ramp.MeanCode, 4.0);
  // The lowest code stands first, so a scan that skipped the first value would answer 2.
  const TGeneralStats first = GeneralStatsOf(std::vector<double>{1.0, 5.0, 2.0});
  EXPECT_EQ(first.LowestCode, 1.0);
  // With no samples the starting values of the search remain, and their midpoint is 0.
  const TGeneralStats empty = GeneralStatsOf({});
  EXPECT_EQ(empty.LowestCode, 1e9);
  EXPECT_EQ(empty.HighestCode, -1e9);
  EXPECT_EQ(empty.MeanCode, 0.0);
}

TEST(SpectrumAxes, BinWidthIsTheRateOverTheSamples) {
  EXPECT_DOUBLE_EQ(SpectrumBinWidth(1e6, 1024), 976.5625);
  EXPECT_EQ(SpectrumBinWidth(1e6, 0), 0.0);
  // 1024 samples give 1024 / 2 + 1 = 513 bins, the last at 512 * 976.5625 = 500000, half the rate.
  const std::vector<double> bins = EvenXValues(513, 0.0, 1.0);
  const std::vector<double> frequency = EvenXValues(513, 0.0, 976.5625);
  const std::vector<double> codes = EvenXValues(3, -2.0, 1.0);
  ASSERT_EQ(bins.size(), 513u);
  EXPECT_EQ(bins[0], 0.0);
  EXPECT_EQ(bins[512], 512.0);
  EXPECT_DOUBLE_EQ(frequency[512], 500000.0);
  EXPECT_EQ(codes, (std::vector<double>{-2.0, -1.0, 0.0}));
  EXPECT_TRUE(EvenXValues(0, 1.0, 1.0).empty());
}

TEST(CodeSufficiency, ThinCodeBetweenTheFirstAndLastHitCounts) {
  struct Case {
    std::vector<double> histogram;
    bool insufficient;
  };
  const Case cases[] = {
      {{0, 0, 10, 9, 10, 0}, true},   // 9 hits inside the range
      {{0, 0, 10, 10, 10, 0}, false}, // thin codes outside the range do not count
      {{0, 0, 10, 0, 10, 0}, true},   // a missing code inside
      {{9, 10, 10}, true},            // the first code itself
      {{0, 0, 0}, true},              // no hits: every code is thin
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasInsufficientCodes(c.histogram), c.insufficient) << testing::PrintToString(c.histogram);
}

TEST(ProcessingChain, UnknownPlotTypeLinksNothing) {
  TChannelProcessingChain chain;
  // Linked for a known type first, so the refused Link(9) also has links to take away.
  ASSERT_TRUE(chain.Link(4));
  EXPECT_TRUE(chain.Histogram.Output().IsLinked(chain.INL.Input()));
  EXPECT_FALSE(chain.Link(9));
  EXPECT_EQ(chain.Raw.Output().LinkCount(), 0u);
  EXPECT_EQ(chain.Histogram.Output().LinkCount(), 0u);
  EXPECT_EQ(TChannelProcessingChain::PlotTypeName(6), std::string("2-Tone FFT"));
  EXPECT_EQ(TChannelProcessingChain::PlotTypeName(0), nullptr);
}

} // namespace
