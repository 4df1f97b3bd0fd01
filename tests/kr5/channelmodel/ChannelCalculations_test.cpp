#include "kr5/channelmodel/CodeSufficiency.h"
#include "kr5/channelmodel/RawBlockConversion.h"
#include "kr5/channelmodel/SpectrumAxes.h"
#include "kr5/channelmodel/TChannelProcessingChain.h"
#include "kr5/channelmodel/TGeneralStats.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/dsp/BlockParts.h"
#include "platform/dsp/VectorOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// One pass converts the block and measures it: the width used, the bits the
// raw values span, and the range of the converted codes.
TEST(RawBlockConversion, SignedBlocksMoveToOffsetBinaryOfAtLeastEightBits) {
  struct Case {
    const char* name;
    std::vector<double> in;
    int width;
    std::vector<double> out;
    int used;
    int spanned;
    double lowest;
    double highest;
  };
  const Case cases[] = {
      {"signed 12 bits", {-2048, -1, 0, 2047}, 12, {0, 2047, 2048, 4095}, 12, 12, 0, 4095},
      {"beyond full scale clamps", {-2048, 4000}, 12, {0, 4095}, 12, 13, 0, 4095},
      {"below 8 bits counts as 8", {-128, 127, 200}, 6, {0, 255, 255}, 8, 9, 0, 255},
      {"unsigned passes unchanged", {0, 200, 300}, 6, {0, 200, 300}, 8, 9, 0, 300},
      {"still negative stays", {-5000, 0}, 12, {-2952, 2048}, 12, 13, -2952, 2048},
      {"empty", {}, 12, {}, 12, 0, 1e9, -1e9},
  };
  for (const Case& c : cases) {
    const kr::RealBuffer in(c.in);
    kr::RealBuffer out = in;
    const TRawBlockSummary summary = ConvertRawBlock(in, out, c.width);
    EXPECT_EQ(summary.Width, c.used) << c.name;
    EXPECT_EQ(summary.SpannedWidth, c.spanned) << c.name;
    EXPECT_EQ(summary.Converted.LowestCode, c.lowest) << c.name;
    EXPECT_EQ(summary.Converted.HighestCode, c.highest) << c.name;
    EXPECT_EQ(summary.Converted.MeanCode, c.in.empty() ? 0.0 : (c.lowest + c.highest) / 2) << c.name;
    EXPECT_EQ(std::vector<double>(out.Values().begin(), out.Values().end()), c.out) << c.name;
    EXPECT_EQ(std::vector<double>(in.Values().begin(), in.Values().end()), c.in) << c.name << ": input untouched";
  }
}

// A block converted into the memory of the one before writes over it instead
// of allocating, and never over memory another reader still holds.
TEST(RawBlockConversion, ReusesItsOwnTargetAndNeverWritesASharedOne) {
  const kr::RealBuffer in(std::vector<double>{-1, 1});
  kr::RealBuffer own(2);
  const double* memory = own.Data();
  ConvertRawBlock(in, own, 8);
  EXPECT_EQ(own.Data(), memory);
  kr::RealBuffer shared(2);
  const kr::RealBuffer reader = shared;
  ConvertRawBlock(in, shared, 8);
  EXPECT_NE(shared.Data(), reader.Data());
  EXPECT_EQ(reader.Values()[0], 0.0);
}

// An unsigned block is handed on as it came, not as a copy; a block whose
// first negative code comes late is still converted whole.
TEST(RawBlockConversion, OnlyABlockWithANegativeCodeIsCopied) {
  std::vector<double> codes(1000, 5.0);
  const kr::RealBuffer unsignedBlock(codes);
  kr::RealBuffer out;
  ConvertRawBlock(unsignedBlock, out, 12);
  EXPECT_EQ(out.Data(), unsignedBlock.Data());

  codes[900] = -3.0;
  const kr::RealBuffer lateNegative(codes);
  const TRawBlockSummary summary = ConvertRawBlock(lateNegative, out, 12);
  ASSERT_NE(out.Data(), lateNegative.Data());
  EXPECT_EQ(out.Values()[0], 2053.0);
  EXPECT_EQ(out.Values()[900], 2045.0);
  EXPECT_EQ(summary.Converted.LowestCode, 2045.0);
  EXPECT_EQ(summary.Converted.HighestCode, 2053.0);
}

// Given the window of its length, the pass that converts and measures a
// block windows the codes it hands on too: the same codes, figures and
// windowed values as converting and windowing apart, bit for bit. A block
// whose first negative code comes late was windowed before it was converted
// and says it was not windowed. For a reader that moves the codes itself,
// the block is handed on as it came, with the move that gives the codes
// converting gives.
TEST(RawBlockConversion, WindowsTheCodesItHandsOnAsItConvertsThem) {
  struct Case {
    const char* name;
    int n;
    double offset;
    int lateNegativeAt; // -1: none
    bool windowed;
  };
  const Case cases[] = {
      {"unsigned", 1000, 2048.0, -1, true},
      {"two's complement", 1000, -1.0, -1, true},
      {"negative code late in the block", 1000, 2048.0, 900, false},
      {"short", 3, -1.0, -1, true},
      {"long, in parts", 1 << 18, -1.0, -1, true},
      {"long and unsigned", 1 << 18, 2048.0, -1, true},
      {"long, negative code late", 1 << 18, 2048.0, (1 << 18) - 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> codes(static_cast<std::size_t>(c.n)), half(static_cast<std::size_t>(c.n / 2 + 1));
    for (int i = 0; i < c.n; ++i)
      codes[i] = std::round(c.offset + 2000.0 * std::sin(0.3 * i));
    if (c.lateNegativeAt >= 0)
      codes[static_cast<std::size_t>(c.lateNegativeAt)] = -3.0;
    for (std::size_t i = 0; i < half.size(); ++i)
      half[i] = 0.5 - 0.5 * std::cos(0.01 * static_cast<double>(i));
    const kr::RealBuffer in(codes);
    kr::RealBuffer apart;
    const TRawBlockSummary want = ConvertRawBlock(in, apart, 12);
    std::vector<double> windowedApart(codes.size()), windowed(codes.size());
    const kr::SumAndExtremes codesApart =
        kr::vecOffsetWindow(apart.Data(), -2048.0, half.data(), windowedApart.data(), c.n, kr::blockParts(c.n));
    const bool converted = apart.Data() != in.Data();
    for (const auto& [moveAsRead, expectMove] : {std::pair{false, false}, {true, false}, {true, true}}) {
      SCOPED_TRACE(moveAsRead ? (expectMove ? "moved as read, as the block before" : "moved as read") : "copied");
      kr::RealBuffer out;
      std::fill(windowed.begin(), windowed.end(), 0.0);
      const kr::WindowTarget window{-2048.0, half.data(), windowed.data()};
      const TRawBlockSummary got = ConvertRawBlock(in, out, 12, {&window, moveAsRead, expectMove});
      EXPECT_EQ(got.Width, want.Width);
      EXPECT_EQ(got.SpannedWidth, want.SpannedWidth);
      EXPECT_EQ(got.Converted.LowestCode, want.Converted.LowestCode);
      EXPECT_EQ(got.Converted.HighestCode, want.Converted.HighestCode);
      EXPECT_EQ(got.Converted.MeanCode, want.Converted.MeanCode);
      ASSERT_EQ(out.Size(), apart.Size());
      std::vector<double> codesHandedOn(out.Values().begin(), out.Values().end());
      if (moveAsRead) {
        EXPECT_EQ(out.Data(), in.Data());
        ASSERT_EQ(got.Lift.has_value(), converted);
        if (got.Lift)
          kr::vecOffsetCapped(in.Data(), got.Lift->offset, got.Lift->ceiling, codesHandedOn.data(), c.n);
      } else {
        EXPECT_EQ(out.Data() == in.Data(), !converted);
        EXPECT_FALSE(got.Lift);
      }
      EXPECT_TRUE(std::equal(codesHandedOn.begin(), codesHandedOn.end(), apart.Values().begin()));
      // A block read as one to move is windowed as one even when its first
      // negative code comes late, and not at all when it has none.
      ASSERT_EQ(got.Windowed.has_value(), expectMove ? converted : c.windowed);
      if (!got.Windowed)
        continue;
      EXPECT_EQ(windowed, windowedApart);
      EXPECT_EQ(got.Windowed->sum, codesApart.sum);
      EXPECT_EQ(got.Windowed->smallest, codesApart.smallest);
      EXPECT_EQ(got.Windowed->largest, codesApart.largest);
    }
  }
}

TEST(GeneralStats, LowestHighestAndMidpoint) {
  const TGeneralStats ramp = GeneralStatsOf(std::vector<double>{3.0, 9.0, -1.0, 4.0});
  EXPECT_EQ(ramp.LowestCode, -1.0);
  EXPECT_EQ(ramp.HighestCode, 9.0);
  EXPECT_EQ(ramp.MeanCode, 4.0);
  const TGeneralStats first = GeneralStatsOf(std::vector<double>{1.0, 5.0, 2.0});
  EXPECT_EQ(first.LowestCode, 1.0);
  const TGeneralStats empty = GeneralStatsOf({});
  EXPECT_EQ(empty.LowestCode, 1e9);
  EXPECT_EQ(empty.HighestCode, -1e9);
  EXPECT_EQ(empty.MeanCode, 0.0);
}

TEST(SpectrumAxes, BinWidthIsTheRateOverTheSamples) {
  EXPECT_DOUBLE_EQ(SpectrumBinWidth(1e6, 1024), 976.5625);
  EXPECT_EQ(SpectrumBinWidth(1e6, 0), 0.0);
  const kr::XValues bins = EvenXValues(513, 0.0, 1.0);
  const kr::XValues frequency = EvenXValues(513, 0.0, 976.5625);
  const kr::XValues codes = EvenXValues(3, -2.0, 1.0);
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
  ASSERT_TRUE(chain.Link(4));
  EXPECT_TRUE(chain.Histogram.Output().IsLinked(chain.INL.Input()));
  EXPECT_FALSE(chain.Link(9));
  EXPECT_EQ(chain.Raw.Output().LinkCount(), 0u);
  EXPECT_EQ(chain.Histogram.Output().LinkCount(), 0u);
  EXPECT_EQ(TChannelProcessingChain::PlotTypeName(6), std::string("2-Tone FFT"));
  EXPECT_EQ(TChannelProcessingChain::PlotTypeName(0), nullptr);
}

} // namespace
