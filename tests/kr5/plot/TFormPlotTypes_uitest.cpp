/*
 * Switches a plot window between time domain, spectrum and histogram and checks what follows each
 * switch: the axis ranges, the enabled and checked actions, the label formats and the averaging
 * signal. Axis ranges are compared as snapshots taken by axesOf, so a test zooms, records, leaves
 * the mode and compares on return. The last tests call the zoom tool directly for slider keys and
 * the zoom box.
 */
#include "kr5/plot/TFormPlot.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/plot/tools/PlotAreaTool.h"
#include "kr5/plot/tools/PlotTool.h"
#include "kr5/plot/tools/PlotZoomTool.h"
#include "tests/kr5/channels/PlotFixture.h"

#include <QAction>
#include <QMenu>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Axes {
  double xMin, xSpan, yMin, ySpan;
  // Compares the doubles exactly, so a view must come back bit for bit and not merely close.
  bool operator==(const Axes&) const = default;
};

Axes axesOf(const TFormPlot& plot) {
  const kr::PlotSurface& s = *plot.Plot;
  return {s.XAxis().Min(), s.XAxis().Span(), s.YAxis().Min(), s.YAxis().Span()};
}

void capture(PlotFixture& f, int channel = 1) {
  // Connect comes first because it picks the channel that the block goes to.
  f.plot->Connect(channel);
  f.link.Send(SineCodes(4096, 401, 2000.0, 2048.0));
}

TEST(TFormPlotTypes, EachModeGetsBackTheViewItWasLeftWith) {
  PlotFixture f;
  capture(f);
  f.plot->Plot->XAxis().SetMinSpan(100.0, 50.0);
  f.plot->Plot->YAxis().SetMinSpan(1000.0, 300.0);
  const Axes timeDomain = axesOf(*f.plot);
  f.plot->ExecuteModeAction(kFFTPlot);
  ASSERT_EQ(f.plot->PlotType, 2);
  // The spectrum gets a zoom of its own, so the two stored views differ and a mix-up between modes
  // would show.
  f.plot->Plot->XAxis().SetMinSpan(10.0, 5.0); // zoomed in the spectrum
  const Axes spectrum = axesOf(*f.plot);
  f.plot->ExecuteModeAction(kTimeDomainPlot);
  EXPECT_EQ(axesOf(*f.plot), timeDomain);
  f.plot->ExecuteModeAction(kFFTPlot);
  EXPECT_EQ(axesOf(*f.plot), spectrum);
  // The FFT action in FFT mode leaves everything as it is.
  f.plot->Plot->XAxis().SetMinSpan(20.0, 5.0);
  const Axes zoomed = axesOf(*f.plot);
  // Loading the stored view here would put the minimum back to 10 and lose the 20 just set.
  f.plot->ExecuteModeAction(kFFTPlot);
  EXPECT_EQ(axesOf(*f.plot), zoomed);
  EXPECT_TRUE(f.plot->Action("ActionFFT")->isChecked());
}

TEST(TFormPlotTypes, FirstHistogramEntryFitsTheDataAndTheSecondKeepsTheView) {
  PlotFixture f;
  capture(f, 1);
  capture(f, 2);
  f.plot->ExecuteModeAction(kHistogramPlot);
  const kr::PlotTrace& trace = *f.channel(1).PlotChannel;
  // An empty trace has no range to fit, so the two comparisons below would prove nothing.
  ASSERT_GT(trace.Count(), 0u);
  EXPECT_LE(f.plot->Plot->XAxis().Min(), trace.DataMinX());
  EXPECT_GE(f.plot->Plot->XAxis().Max(), trace.DataMaxX());
  EXPECT_FALSE(f.plot->TypeViews[3].FirstUse);
  // The first entry has used up FirstUse, so this view must survive the round trip through the
  // time domain and not be fitted again.
  f.plot->Plot->XAxis().SetMinSpan(1500.0, 100.0);
  const Axes left = axesOf(*f.plot);
  f.plot->ExecuteModeAction(kTimeDomainPlot);
  f.plot->ExecuteModeAction(kHistogramPlot);
  EXPECT_EQ(axesOf(*f.plot), left);
}

TEST(TFormPlotTypes, FirstFFTEntryRescalesWithTheFirstChannelOnly) {
  PlotFixture f;
  EXPECT_TRUE(f.plot->TypeViews[2].FirstUse);
  // The window opens in the time domain, so that type has no first entry left to come.
  EXPECT_FALSE(f.plot->TypeViews[1].FirstUse);
  capture(f);
  f.plot->ExecuteModeAction(kFFTPlot);
  EXPECT_FALSE(f.plot->TypeViews[2].FirstUse);
  for (int n = 2; n <= 4; ++n)
    EXPECT_FALSE(f.channel(n).RescaleAxes) << "channel " << n << " was not marked";
}

TEST(TFormPlotTypes, HardwareHistogramWindowsStartInHistogramMode) {
  PlotFixture f(3, 1);
  EXPECT_EQ(f.plot->PlotType, 3);
  for (const QAction* action :
       {f.plot->Action("ActionTimeDomain"), f.plot->Action("ActionFFT"), f.plot->Action("Action2ToneFFT")})
    EXPECT_FALSE(action->isEnabled());
  EXPECT_TRUE(f.plot->Action("ActionHistogram")->isEnabled());
  EXPECT_TRUE(f.plot->Action("ActionHistogram")->isChecked());
}

TEST(TFormPlotTypes, FFTModesOfferTheAreaCommandsAndHardwareAveraging) {
  struct Case {
    int source;
    bool averaging;
  };
  for (const Case c : {Case{TChannelDataLink::dsHardware, true}, Case{TChannelDataLink::dsSigGen, false}}) {
    PlotFixture f;
    f.link.source = c.source;
    std::vector<bool> allowed;
    QObject::connect(&f.session, &Session::fftAveragingAllowed, [&allowed](bool on) { allowed.push_back(on); });
    EXPECT_FALSE(f.plot->ExclusionAreas().Menu->isEnabled());
    f.plot->ExecuteModeAction(kTwoToneFFTPlot);
    EXPECT_TRUE(f.plot->ExclusionAreas().Menu->isEnabled());
    EXPECT_TRUE(f.plot->InclusionAreas().Menu->isEnabled());
    // The actions of both menus are gathered into one list of pointers, so the same actions can be
    // checked again after the mode has changed.
    std::vector<QAction*> areaActions = f.plot->ExclusionAreas().AreaActions;
    areaActions.insert(areaActions.end(), f.plot->InclusionAreas().AreaActions.begin(),
                       f.plot->InclusionAreas().AreaActions.end());
    ASSERT_EQ(areaActions.size(), 38u);
    for (const QAction* action : areaActions)
      EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    f.plot->ExecuteModeAction(kTimeDomainPlot);
    for (const QAction* action : areaActions)
      EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    // Exactly two signals are expected, one on entering the spectrum and one on leaving it. A
    // hardware source gives true and then false; the signal generator gives false both times. A
    // repeated or absent signal fails the comparison as well.
    EXPECT_EQ(allowed, (std::vector<bool>{c.averaging, false}));
  }
}

TEST(TFormPlotTypes, ModesSetTheirAxisLabelFormats) {
  PlotFixture f;
  f.plot->Connect(1);
  f.link.Send(SineCodes(4096, 401, 1800.0, 2048.0));
  f.plot->ExecuteModeAction(kFFTPlot);
  EXPECT_EQ(f.plot->Plot->XAxis().LabelFormat(), kr::PlotLabelFormat::Prefix);
  EXPECT_EQ(f.plot->Plot->YAxis().LabelFormat(), kr::PlotLabelFormat::Value);
  EXPECT_FALSE(f.plot->Action("ActionYFullScale")->isEnabled());
  f.plot->ExecuteModeAction(kHistogramPlot);
  EXPECT_EQ(f.plot->Plot->XAxis().LabelFormat(), kr::PlotLabelFormat::Thousands);
  EXPECT_TRUE(f.plot->Action("ActionYFullScale")->isEnabled());
}

TEST(TFormPlotTypes, ZoomSliderArrowsStepWithinTheRangeAndRestartTheTimer) {
  PlotFixture f;
  QSlider& slider = *f.plot->Zoom().VrSliderZoomXAxis;
  slider.setValue(slider.maximum());
  // Stopped first, so that a running timer afterwards can be put down to the key press.
  f.plot->Zoom().TimerSlider->stop();
  int key = Qt::Key_Right;
  EXPECT_TRUE(f.plot->Zoom().VrSliderZoomAxisKeyDown(&slider, key, Qt::NoModifier));
  // At the maximum the value has no room to grow, yet the key still counts as handled and the
  // timer starts.
  EXPECT_EQ(slider.value(), slider.maximum());
  EXPECT_TRUE(f.plot->Zoom().TimerSlider->isActive());
  key = Qt::Key_Left;
  f.plot->Zoom().VrSliderZoomAxisKeyDown(&slider, key, Qt::NoModifier);
  EXPECT_EQ(slider.value(), slider.maximum() - 1);
  EXPECT_EQ(f.plot->Zoom().KeyZoomSlider, &slider);
  // An object that is not a zoom slider is turned away, which leaves its key to be handled
  // elsewhere.
  QObject other;
  EXPECT_FALSE(f.plot->Zoom().VrSliderZoomAxisKeyDown(&other, key, Qt::NoModifier));
}

TEST(TFormPlotTypes, APressInTheDataViewStartsAZoomBoxOnlyWithData) {
  PlotFixture f;
  // The same press is sent before and after the capture, so the data alone makes the difference.
  // Releasing the button must bring back Select, or later presses would still find the plot in
  // zoom mode.
  const PlotPointerEvent press{Qt::LeftButton, Qt::NoModifier, 10, 10};
  f.plot->Zoom().MouseDown(press);
  EXPECT_EQ(f.plot->Plot->PointerMode(), kr::PlotPointerMode::Select);
  capture(f);
  f.plot->Zoom().MouseDown(press);
  EXPECT_EQ(f.plot->Plot->PointerMode(), kr::PlotPointerMode::ZoomBox);
  f.plot->Zoom().MouseUp(press);
  EXPECT_EQ(f.plot->Plot->PointerMode(), kr::PlotPointerMode::Select);
}

} // namespace
