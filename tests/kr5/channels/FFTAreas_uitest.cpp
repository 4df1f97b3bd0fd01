/*
 * Checks the exclusion areas of a channel and what moving or removing areas does to it. An area
 * records the unit of its positions, and UpdateExclusionAreas brings both into line with the
 * X-axis switch once a bin width is known. The tests that need a spectrum connect channel 1 first
 * and then send a sine block through the link.
 */
#include "kr5/channels/TFormPlotChannel.h"

#include "tests/kr5/channels/PlotFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(FFTAreas, UnitChangesConvertPositionsBackAndForthButNotBeforeASpectrum) {
  PlotFixture f(2);
  TFormPlotChannel& channel = f.channel(1);
  f.plot->PlotContext.FFTControls->XAxisFrequency = false;
  channel.AddFFTExclusionArea();
  kr::PlotLimit& band = *channel.Areas.ExclusionAreas[0]->Limit;
  band.SetLine1Position(10.0);
  band.SetLine2Position(20.0);
  // No spectrum yet: a bin width of 0 leaves the positions, and their units,
  // as they are.
  ASSERT_EQ(channel.Model.BinWidth, 0.0);
  // The switch turns to hertz, but the area must go on recording bins in XUnits; otherwise the
  // first update with a spectrum would take 10 for 10 Hz and skip the conversion.
  f.plot->PlotContext.FFTControls->XAxisFrequency = true;
  channel.UpdateExclusionAreas();
  EXPECT_EQ(band.Line1Position(), 10.0);
  EXPECT_EQ(channel.Areas.ExclusionAreas[0]->XUnits, 0);

  f.plot->Connect(1);
  f.link.Send(SineCodes(4096, 401, 2000.0, 2048.0));
  const double width = channel.Model.BinWidth;
  ASSERT_GT(width, 0.0);
  channel.UpdateExclusionAreas();
  EXPECT_DOUBLE_EQ(band.Line1Position(), 10.0 * width);
  EXPECT_DOUBLE_EQ(band.Line2Position(), 20.0 * width);
  channel.UpdateExclusionAreas(); // already in Hz: nothing changes
  EXPECT_DOUBLE_EQ(band.Line1Position(), 10.0 * width);
  f.plot->PlotContext.FFTControls->XAxisFrequency = false;
  channel.UpdateExclusionAreas();
  EXPECT_DOUBLE_EQ(band.Line1Position(), 10.0);
  EXPECT_DOUBLE_EQ(band.Line2Position(), 20.0);
}

TEST(FFTAreas, RemovingNoAreasLeavesTheChannelUnmodified) {
  PlotFixture f(2);
  TFormPlotChannel& channel = f.channel(1);
  channel.Model.Modified = false;
  channel.RemoveFFTExclusionAreas();
  channel.RemoveFFTInclusionAreas();
  EXPECT_FALSE(channel.Model.Modified);
  EXPECT_FALSE(channel.GetExclusionMasksVisible());
}

TEST(FFTAreas, ALimitOfAnotherChannelDoesNotReprocess) {
  PlotFixture f(2);
  f.plot->Connect(1);
  f.link.Send(SineCodes(4096, 401, 2000.0, 2048.0));
  TFormPlotChannel& channel = f.channel(1);
  f.channel(2).AddFFTExclusionArea();
  kr::PlotLimit& other = *f.channel(2).Areas.ExclusionAreas[0]->Limit;
  other.SetLine1Position(0.0);
  other.SetLine2Position(1e9);
  channel.Model.FFTStatistics.SNR = -1.0; // a reprocess would overwrite it
  // The index is valid on the plot both channels share, so the channel must notice that the limit
  // is none of its own.
  channel.LimitLineMoved(f.plot->Plot->IndexOfLimit(other.Handle()));
  EXPECT_EQ(channel.Model.FFTStatistics.SNR, -1.0);
  channel.LimitLineMoved(f.plot->Plot->LimitCount() + 5); // no such limit
  EXPECT_EQ(channel.Model.FFTStatistics.SNR, -1.0);
}

} // namespace
