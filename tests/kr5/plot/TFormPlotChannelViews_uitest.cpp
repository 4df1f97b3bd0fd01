/*
 * Checks how a plot window reacts when another channel becomes active, a channel's colour changes
 * or another plot is created. Each case starts from a TwoChannelPlot, sets an axis, label or
 * colour by hand, and triggers one change through the plot, a channel or the session. It then
 * reads the axis, annotation or limit line back and compares it with the value worked out from the
 * channels.
 */
#include "kr5/plot/TFormPlot.h"

#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/plot/tools/PlotPointerTool.h"
#include "tests/kr5/channels/PlotFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A plot whose channels 1 and 2 hold blocks of different lengths, channel 1
// active.
struct TwoChannelPlot : PlotFixture {
  explicit TwoChannelPlot(int plotType) : PlotFixture(plotType) {
    plot->SetPlotType(plotType);
    // Send fills the channel connected last, so the order of these two pairs gives channel 2 the
    // 1024 points and channel 1 the 4096, and leaves channel 1 active.
    plot->Connect(2);
    link.Send(SineCodes(1024, 101, 1800.0, 2048.0));
    plot->Connect(1);
    link.Send(SineCodes(4096, 401, 1800.0, 2048.0));
  }
  kr::PlotAxis& x() const { return plot->Plot->XAxis(); }
};

TEST(PlotChannelViews, AShorterChannelMadeActiveBringsTheAxisEndToItsLastPoint) {
  TwoChannelPlot f(1);
  // The view of 3000 to 3500 fits channel 1 but lies past channel 2's last point, 1023 when 1024
  // points count from 0. The span of 500 is kept, so the view slides to 523 to 1023.
  f.x().SetMinSpan(3000.0, 500.0);
  f.plot->Connect(2);
  EXPECT_DOUBLE_EQ(f.x().Max(), 1023.0);
  EXPECT_DOUBLE_EQ(f.x().Span(), 500.0);
  // An axis that already ends before the last point stays.
  f.x().SetMinSpan(100.0, 200.0);
  f.plot->Connect(1);
  EXPECT_DOUBLE_EQ(f.x().Min(), 100.0);
  EXPECT_DOUBLE_EQ(f.x().Span(), 200.0);
}

TEST(PlotChannelViews, ASpectrumKeepsTheNumberOfWholeBinsShownAcrossChannels) {
  TwoChannelPlot f(2);
  const double bin1 = f.channel(1).Model.BinWidth;
  const double bin2 = f.channel(2).Model.BinWidth;
  ASSERT_GT(bin2, bin1);
  // The half bin is there to be dropped: 40.5 bins of channel 1 hold 40 whole ones, and the switch
  // must show 40 of channel 2's wider bins.
  f.x().SetMinSpan(0.0, 40.5 * bin1);
  f.plot->Connect(2);
  EXPECT_DOUBLE_EQ(f.x().Span(), 40.0 * bin2);
  EXPECT_DOUBLE_EQ(f.x().Min(), 0.0);
}

TEST(PlotChannelViews, ANewChannelColourReachesItsAnnotationsMarksAndTheCursorReadoutAtOnce) {
  TwoChannelPlot f(2);
  f.plot->PlotContext.FFTControls->DisplayHarmonicLabels = true;
  f.channel(1).UpdateHarmonicMarkers();
  // An annotation on channel 1's trace and one on channel 2's.
  auto annotationOn = [&f](int channel) {
    auto* info = new AnnotationInfo;
    info->Annotation = f.plot->Plot->Annotation(f.plot->Plot->AddAnnotation());
    info->Annotation->SetReference(kr::PlotReference::Channel);
    info->Annotation->SetChannelName(f.channel(channel).PlotChannel->Name());
    // Grey differs from the colours picked later, so a repaint can be told from a colour that was
    // there before.
    info->Annotation->SetPenColor(Qt::gray);
    f.plot->Annotations.push_back(info);
    return info->Annotation;
  };
  const kr::PlotAnnotation* own = annotationOn(1);
  const kr::PlotAnnotation* other = annotationOn(2);

  const TColor red = 0x0000FF;
  f.channel(1).AdvOfficeColorSelectorChannelSelectColor(red);
  const QColor shown = TFormPlotChannel::ToQColor(red);
  EXPECT_EQ(own->PenColor(), shown);
  EXPECT_EQ(other->PenColor(), QColor(Qt::gray));
  EXPECT_EQ(f.plot->Pointer().CursorReadoutAnnotation->Annotation->PenColor(), shown);
  // The marks take the inverse of the channel's colour, unlike the annotations, and the label and
  // its limit line must agree.
  const THarmonicMarker& fundamental =
      f.channel(1)
          .HarmonicMarks.Marks[THarmonicMarksOverlay::Table(f.plot->PlotContext.FFTControls->Integrated, false)][0];
  ASSERT_TRUE(fundamental.Annotation->Visible());
  EXPECT_EQ(fundamental.Annotation->PenColor(), TFormPlotChannel::ToQColor(InvertColor(red)));
  EXPECT_EQ(fundamental.Limit->Color(), TFormPlotChannel::ToQColor(InvertColor(red)));

  // Channel 2 is not the active one: the cursor readout keeps channel 1's.
  f.channel(2).AdvOfficeColorSelectorChannelSelectColor(0x00FF00);
  EXPECT_EQ(other->PenColor(), TFormPlotChannel::ToQColor(0x00FF00));
  EXPECT_EQ(f.plot->Pointer().CursorReadoutAnnotation->Annotation->PenColor(), shown);
}

} // namespace

namespace {

TEST(PlotChannelViews, AnotherPlotsCreationPlacesTheMarksAnew) {
  TwoChannelPlot f(2);
  f.plot->PlotContext.FFTControls->DisplayHarmonicLabels = true;
  f.channel(1).UpdateHarmonicMarkers();
  kr::PlotAnnotation& label =
      *f.channel(1)
           .HarmonicMarks.Marks[THarmonicMarksOverlay::Table(f.plot->PlotContext.FFTControls->Integrated, false)][0]
           .Annotation;
  ASSERT_TRUE(label.Visible());
  // Moving the label to 10 by hand spoils its place, so a return to this Y proves that the marks
  // were placed again.
  const double y = label.Y();
  label.SetPosition(label.X(), 10.0);
  emit f.session.plotCreated(&f.info);
  EXPECT_EQ(label.Y(), 10.0) << "its own creation is no news to a window";
  TPlotInfo other;
  emit f.session.plotCreated(&other);
  EXPECT_DOUBLE_EQ(label.Y(), y);
}

} // namespace
