#include "kr5/analysis/ACPRChannelPower.h"
#include "kr5/analysis/TACPRData.h"
#include "kr5/core/TXYData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingUiServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kEmpty = -313.0; // 20*log10(2.2204e-16) is about -313.07

// The worked example: 100 MHz sampling, N = 1024 (M = 513 displayed bins),
// centre 25 MHz, spacing 5 MHz, bandwidth 3.84 MHz.
struct Example {
  TXYData spectrum;
  TXYData samples;
  TACPRData data;

  explicit Example(int n = 1024) {
    spectrum.Y.assign(static_cast<std::size_t>(n / 2 + 1), -120.0);
    spectrum.X = std::vector<double>(spectrum.Y.size(), 0.0);
    for (int i = 0; i < n; ++i)
      samples.Y.push_back(i % 4096);
    samples.X = std::vector<double>(samples.Y.size(), 0.0);
    data.SpectrumData = &spectrum;
    data.SampleData = &samples;
    data.Magnitude.assign(static_cast<std::size_t>(n / 2 + 1), 0.0);
    data.DataPoints = n;
    data.SamplingRate = 100e6;
    data.BitsPerSample = 12;
    data.ChannelCenter = 25e6;
    data.ChannelSpacing = 5e6;
    data.ChannelBandwidth = 3.84e6;
    data.NoiseBandwidthRoot = 1.0;
  }
  double* powers() { return &data.ChannelPower; }
};

TEST(CalculateACPR, BandsCoverTheBinsOfTheirEdgesAtFsOverN) {
  // One full-scale bin (with its mirror image) at a time: the channel whose
  // range holds it reads 0 dBFS, every other channel nothing.
  const struct {
    int bin;
    int channel; // 0 main, 1 adjacent lower, 2 adjacent upper, 3 alternate lower, 4 alternate upper, -1 none
  } cases[] = {
      {235, -1}, {236, 0},  {275, 0},  {276, -1}, {184, -1}, {185, 1},  {224, 1},  {225, -1}, {286, -1}, {287, 2},
      {326, 2},  {327, -1}, {132, -1}, {133, 3},  {173, 3},  {174, -1}, {337, -1}, {338, 4},  {378, 4},  {379, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bin);
    Example e;
    e.data.Magnitude.Writable()[static_cast<std::size_t>(c.bin)] = 1.0;
    ASSERT_EQ(CalculateACPR(e.data), acprOK);
    const double powers[] = {e.data.ChannelPower, e.data.LowerPower, e.data.UpperPower, e.data.AltLowerPower,
                             e.data.AltUpperPower};
    for (int ch = 0; ch < 5; ++ch) {
      if (ch == c.channel)
        EXPECT_NEAR(powers[ch], 0.0, 1e-9) << ch;
      else
        EXPECT_LT(powers[ch], kEmpty) << ch;
    }
  }
}

TEST(CalculateACPR, EdgesPeakAndVpp) {
  Example e;
  e.spectrum.Y.Writable()[10] = -3.5;
  e.spectrum.Y.Writable()[20] = -3.5; // the first of equal maxima counts
  ASSERT_EQ(CalculateACPR(e.data), acprOK);
  const double expected[] = {23.08e6, 26.92e6, 18.08e6, 21.92e6, 28.08e6, 31.92e6, 13.08e6, 16.92e6, 33.08e6, 36.92e6};
  const double actual[] = {e.data.ChannelLow,  e.data.ChannelHigh, e.data.LowerLow,    e.data.LowerHigh,
                           e.data.UpperLow,    e.data.UpperHigh,   e.data.AltLowerLow, e.data.AltLowerHigh,
                           e.data.AltUpperLow, e.data.AltUpperHigh};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(actual[i], expected[i]) << i;
  EXPECT_EQ(e.data.PeakBin, -3.5);
  EXPECT_DOUBLE_EQ(e.data.VppAmplitude, 20.0 * std::log10(1023.0 / 4096.0));

  // A full ramp of 12-bit codes, a constant block, and codes truncated toward zero.
  EXPECT_DOUBLE_EQ(ACPRVppAmplitude(
                       [] {
                         std::vector<double> ramp;
                         for (int i = 0; i < 4096; ++i)
                           ramp.push_back(i);
                         return ramp;
                       }(),
                       12),
                   20.0 * std::log10(4095.0 / 4096.0));
  EXPECT_EQ(ACPRVppAmplitude({7.0, 7.0, 7.9}, 12), 0.0);
  EXPECT_EQ(ACPRVppAmplitude({}, 12), 0.0);

  const TACPREdges ties = ACPRChannelEdges(3.0, 1.0, 100.0);
  EXPECT_EQ(ties.Edge[0], 2.0); // 2.5 and 3.5 both go to the even neighbour
  EXPECT_EQ(ties.Edge[1], 4.0);
  for (const auto& [value, rounded] : {std::pair{0.5, 0.0}, {1.5, 2.0}, {-0.5, 0.0}, {-1.5, -2.0}, {2.4999, 2.0}})
    EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

TEST(CalculateACPR, EmptyChannelReadsTheFloor) {
  Example e;
  ASSERT_EQ(CalculateACPR(e.data), acprOK);
  EXPECT_NEAR(e.data.ChannelPower, 20.0 * std::log10(2.2204e-16), 1e-9);
}

TEST(CalculateACPR, ChannelsOutsideTheSpectrum) {
  for (const double centre : {45e6, 9e6}) { // alternate upper past M, alternate lower below 0
    SCOPED_TRACE(centre);
    Example e;
    e.data.ChannelCenter = centre;
    e.data.Magnitude.assign(513, 1.0);
    e.data.PeakBin = 5.0;
    e.data.VppAmplitude = 5.0;
    e.data.LowerRatio = 5.0;
    e.data.ChannelPowerdB = 5.0;
    EXPECT_EQ(CalculateACPR(e.data), acprOutOfRange);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(e.powers()[i], 0.0);
    EXPECT_EQ(e.data.PeakBin, 0.0);
    EXPECT_EQ(e.data.VppAmplitude, 0.0);
    EXPECT_EQ(e.data.LowerRatio, 0.0);
    EXPECT_EQ(e.data.ChannelPowerdB, 0.0);
    EXPECT_EQ(e.data.ChannelLow, RoundHalfEven(centre - 1.92e6)); // the edges are kept
  }
}

TEST(CalculateACPR, MissingTracesKeepThePreviousPowers) {
  Example e;
  e.data.ChannelPower = -12.0;
  e.data.ChannelLow = 7.0;
  e.data.PeakBin = 5.0;
  e.data.VppAmplitude = 5.0;
  e.data.SpectrumData = nullptr;
  EXPECT_EQ(CalculateACPR(e.data), acprNoTrace);
  EXPECT_EQ(e.data.ChannelPower, -12.0);
  EXPECT_EQ(e.data.ChannelLow, 7.0);
  EXPECT_EQ(e.data.PeakBin, 0.0);
  EXPECT_EQ(e.data.VppAmplitude, 0.0);

  Example f;
  f.data.SampleData = nullptr;
  EXPECT_EQ(CalculateACPR(f.data), acprNoTrace);
}

TEST(CalculateACPR, AnErrorInsideIsAFailureLoggedAndHandedBackNeverShown) {
  kr::test::LogCapture log;
  kr::test::RecordingUiServices ui;
  Example e;
  e.data.NoiseBandwidthRoot = 0.0;
  e.data.ChannelPower = -12.0;
  std::string failure;
  EXPECT_EQ(CalculateACPR(e.data, &failure), acprFailed);
  EXPECT_TRUE(ui.boxes.empty()); // the window that asked shows it
  EXPECT_EQ(failure.rfind("CalculateACPR: ", 0), 0u) << failure;
  EXPECT_EQ(log.count(QStringLiteral("ACPR exception CalculateACPR: ")), 1);
  EXPECT_EQ(CalculateACPR(e.data), acprFailed); // the text is optional
  EXPECT_EQ(e.data.ChannelPower, -12.0);        // raised before any result was computed
}

TEST(CalculateACPR, BlocksOfAnotherLengthStayInsideTheMagnitudes) {
  // Another channel's engine left a shorter transform: the bands are placed
  // on its bins and never read past it.
  Example e;
  e.data.Magnitude.assign(257, 0.0);
  e.data.DataPoints = 512;
  e.data.Magnitude.Writable()[120] = 1.0; // 23.4 MHz at fs/512
  ASSERT_EQ(CalculateACPR(e.data), acprOK);
  EXPECT_NEAR(e.data.ChannelPower, 0.0, 1e-9);
}

} // namespace
