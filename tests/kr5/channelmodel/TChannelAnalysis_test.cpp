#include "kr5/channelmodel/TChannelAnalysis.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/TChannelJob.h"
#include "kr5/channelmodel/TChannelResults.h"
#include "platform/dataflow/RealBuffer.h"
#include "tests/kr5/channelmodel/ChannelFeed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The same double, bit for bit (a zero's sign and NaN included).
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What a block's analysis shows and saves: its spectrum, its figures, the
// widths it set, its time-domain statistics and its refusals.
void expectSameResults(const TChannelResults& got, const TChannelResults& want, const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_EQ(got.HasFFT, want.HasFFT);
  ASSERT_EQ(got.PlotData.Y.size(), want.PlotData.Y.size());
  for (std::size_t k = 0; k < got.PlotData.Y.size(); ++k)
    ASSERT_TRUE(same(got.PlotData.Y[k], want.PlotData.Y[k])) << "point " << k;
  const TFFTStatistics& a = got.FFTStatistics;
  const TFFTStatistics& b = want.FFTStatistics;
  for (const auto field :
       {&TFFTStatistics::FundamentalAmplitude, &TFFTStatistics::FundamentalBin, &TFFTStatistics::Tone2Amplitude,
        &TFFTStatistics::SNR, &TFFTStatistics::THD, &TFFTStatistics::SINAD, &TFFTStatistics::ENOB,
        &TFFTStatistics::PeakSFDR, &TFFTStatistics::IntegratedSFDR, &TFFTStatistics::DCLevel,
        &TFFTStatistics::NoiseFloor, &TFFTStatistics::AverageNoise})
    EXPECT_TRUE(same(a.*field, b.*field)) << a.*field << " against " << b.*field;
  for (std::size_t h = 0; h < a.PeakHarmonics.size(); ++h)
    EXPECT_TRUE(same(a.PeakHarmonics[h].Amplitude, b.PeakHarmonics[h].Amplitude)) << "harmonic " << h;
  EXPECT_TRUE(same(got.GeneralStats.LowestCode, want.GeneralStats.LowestCode));
  EXPECT_TRUE(same(got.GeneralStats.HighestCode, want.GeneralStats.HighestCode));
  EXPECT_TRUE(same(got.GeneralStats.MeanCode, want.GeneralStats.MeanCode));
  EXPECT_EQ(got.SampleWidths, want.SampleWidths);
  EXPECT_EQ(got.Errors, want.Errors);
}

struct Capture {
  const char* name;
  int plotType;
  int linkWidth;
  bool widthFollowsData;
  // Per block: the sine's amplitude and offset (a sine around −1 shows a
  // negative code at once, one around 0 only after its first half cycle),
  // and where a code is set to −3 (none at 0).
  struct Block {
    double amplitude;
    double offset;
    double lateNegativeAt;
  };
  std::vector<Block> blocks;
};

TChannelJob jobFor(const Capture& c, const std::vector<double>& codes) {
  TChannelJob job;
  job.PlotType = c.plotType;
  job.SamplingRate = 1e8;
  job.SampleWidth = 12;
  job.LinkSampleWidth = c.linkWidth;
  job.WidthFollowsData = c.widthFollowsData;
  job.Controls.WindowIndex = 7;
  job.Controls.AutoOmittedBins = false;
  job.Samples = kr::RealBuffer(codes);
  job.Exclusion = std::make_shared<const std::vector<std::uint8_t>>(codes.size() / 2, 0);
  job.Inclusion = std::make_shared<const std::vector<std::uint8_t>>(codes.size() / 2, 1);
  return job;
}

std::vector<double> blockCodes(const Capture::Block& b, int n, int index) {
  std::vector<double> codes = SineCodes(n, 31 + index, b.amplitude, b.offset);
  if (b.lateNegativeAt > 0.0)
    codes[static_cast<std::size_t>(b.lateNegativeAt * n)] = -3.0;
  return codes;
}

// Runs the capture through one analysis, block after block, as a channel's
// worker does (from the second block on, a block is windowed as it is
// converted and measured), and each block through an analysis of its own,
// which windows it apart from its conversion; the two agree bit for bit.
void expectCaptureAnalysedAsBlocksAlone(const Capture& c, int n) {
  TChannelAnalysis running(0, 1, nullptr);
  TChannelResults results;
  for (std::size_t i = 0; i < c.blocks.size(); ++i) {
    const TChannelJob job = jobFor(c, blockCodes(c.blocks[i], n, static_cast<int>(i)));
    results = running.Run(job, std::move(results));
    TChannelAnalysis alone(0, 1, nullptr);
    const TChannelResults want = alone.Run(job);
    expectSameResults(results, want,
                      std::string(c.name) + ", " + std::to_string(n) + " samples, block " + std::to_string(i));
  }
}

const std::vector<Capture>& captures() {
  static const std::vector<Capture> all = {
      {"unsigned", kFFTPlot, 12, false, {{2000, 2048, 0}, {1900, 2048, 0}, {2000, 2048, 0}}},
      {"two's complement", kFFTPlot, 12, false, {{2000, -1, 0}, {1800, -1, 0}, {2000, 0, 0}, {2000, -10, 0}}},
      {"two's complement and unsigned in turn",
       kFFTPlot,
       12,
       false,
       {{2000, -1, 0}, {2000, 2048, 0}, {2000, 0, 0}, {2000, 0, 0}, {2000, 2048, 0}}},
      {"two-tone, two's complement", kTwoToneFFTPlot, 12, false, {{2000, -1, 0}, {1900, -1, 0}}},
      {"negative code late in the block", kFFTPlot, 12, false, {{2000, 2048, 0}, {2000, 2048, 0.9}, {2000, 2048, 0}}},
      {"width growing mid-capture",
       kFFTPlot,
       12,
       true,
       {{2000, 2048, 0}, {3000, 4096, 0}, {3000, 4096, 0}, {2000, 2048, 0}, {2000, -1, 0}, {3000, -1, 0}}},
      {"codes wider than the fixed width", kFFTPlot, 12, false, {{2000, 2048, 0}, {3000, 4096, 0}, {2000, 2048, 0}}},
      {"time domain", kTimeDomainPlot, 12, false, {{2000, -1, 0}, {2000, 2048, 0}}},
  };
  return all;
}

TEST(TChannelAnalysis, ABlockWindowedAsItIsConvertedGivesTheFiguresOfOneWindowedApart) {
  for (const Capture& c : captures())
    for (const int n : {4096, 1 << 18})
      expectCaptureAnalysedAsBlocksAlone(c, n);
}

// Two channels analysing long blocks at once share the helpers their passes
// run on; each gets its own block's figures.
TEST(TChannelAnalysis, TwoChannelsAtOnceGetTheirOwnBlocksFigures) {
  const Capture& unsignedCapture = captures()[0];
  const Capture& signedCapture = captures()[1];
  std::thread other([&] { expectCaptureAnalysedAsBlocksAlone(unsignedCapture, 1 << 18); });
  expectCaptureAnalysedAsBlocksAlone(signedCapture, 1 << 18);
  other.join();
}

} // namespace
