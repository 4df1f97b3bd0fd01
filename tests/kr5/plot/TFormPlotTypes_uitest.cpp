#include "kr5/plot/TFormPlot.h"

#include "tests/kr5/channels/PlotFixture.h"

#include <QAction>
#include <QMenu>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Axes {
  double xMin, xSpan, yMin, ySpan;
  bool operator==(const Axes&) const = default;
};

Axes axesOf(const TFormPlot& plot) {
  const kr::PlotSurface& s = *plot.Plot;
  return {s.XAxis().Min(), s.XAxis().Span(), s.YAxis().Min(), s.YAxis().Span()};
}

void capture(PlotFixture& f, int channel = 1) {
  f.plot->Connect(channel);
  f.link.Send(SineCodes(4096, 401, 2000.0, 2048.0));
}

TEST(TFormPlotTypes, EachModeGetsBackTheViewItWasLeftWith) {
  PlotFixture f;
  capture(f);
  f.plot->Plot->XAxis().SetMinSpan(100.0, 50.0);
  f.plot->Plot->YAxis().SetMinSpan(1000.0, 300.0);
  const Axes timeDomain = axesOf(*f.plot);
  f.plot->ActionFFTExecute();
  ASSERT_EQ(f.plot->PlotType, 2);
  f.plot->Plot->XAxis().SetMinSpan(10.0, 5.0); // zoomed in the spectrum
  const Axes spectrum = axesOf(*f.plot);
  f.plot->ActionTimeDomainExecute();
  EXPECT_EQ(axesOf(*f.plot), timeDomain);
  f.plot->ActionFFTExecute();
  EXPECT_EQ(axesOf(*f.plot), spectrum);
  // The FFT action in FFT mode leaves everything as it is.
  f.plot->Plot->XAxis().SetMinSpan(20.0, 5.0);
  const Axes zoomed = axesOf(*f.plot);
  f.plot->ActionFFTExecute();
  EXPECT_EQ(axesOf(*f.plot), zoomed);
  EXPECT_TRUE(f.plot->ActionFFT->isChecked());
}

TEST(TFormPlotTypes, FirstHistogramEntryFitsTheDataAndTheSecondKeepsTheView) {
  PlotFixture f;
  capture(f, 1);
  capture(f, 2);
  f.plot->ActionHistogramExecute();
  const kr::PlotTrace& trace = *f.channel(1).PlotChannel;
  ASSERT_GT(trace.Count(), 0u);
  EXPECT_LE(f.plot->Plot->XAxis().Min(), trace.DataMinX());
  EXPECT_GE(f.plot->Plot->XAxis().Max(), trace.DataMaxX());
  EXPECT_FALSE(f.plot->TypeViews[3].FirstUse);
  f.plot->Plot->XAxis().SetMinSpan(1500.0, 100.0);
  const Axes left = axesOf(*f.plot);
  f.plot->ActionTimeDomainExecute();
  f.plot->ActionHistogramExecute();
  EXPECT_EQ(axesOf(*f.plot), left);
}

TEST(TFormPlotTypes, FirstFFTEntryRescalesWithTheFirstChannelOnly) {
  PlotFixture f;
  EXPECT_TRUE(f.plot->TypeViews[2].FirstUse);
  EXPECT_FALSE(f.plot->TypeViews[1].FirstUse);
  capture(f);
  f.plot->ActionFFTExecute();
  EXPECT_FALSE(f.plot->TypeViews[2].FirstUse);
  for (int n = 2; n <= 4; ++n)
    EXPECT_FALSE(f.channel(n).RescaleAxes) << "channel " << n << " was not marked";
}

TEST(TFormPlotTypes, HardwareHistogramWindowsStartInHistogramMode) {
  PlotFixture f(3, 1);
  EXPECT_EQ(f.plot->PlotType, 3);
  for (const QAction* action : {f.plot->ActionTimeDomain, f.plot->ActionFFT, f.plot->Action2ToneFFT})
    EXPECT_FALSE(action->isEnabled());
  EXPECT_TRUE(f.plot->ActionHistogram->isEnabled());
  EXPECT_TRUE(f.plot->ActionHistogram->isChecked());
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
    EXPECT_FALSE(f.plot->PopupMenuPlotFFTExclusionAreas->isEnabled());
    f.plot->Action2ToneFFTExecute();
    EXPECT_TRUE(f.plot->PopupMenuPlotFFTExclusionAreas->isEnabled());
    EXPECT_TRUE(f.plot->PopupMenuPlotFFTInclusionAreas->isEnabled());
    ASSERT_EQ(f.plot->FFTAreaActions.size(), 38u);
    for (const QAction* action : f.plot->FFTAreaActions)
      EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    f.plot->ActionTimeDomainExecute();
    for (const QAction* action : f.plot->FFTAreaActions)
      EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_EQ(allowed, (std::vector<bool>{c.averaging, false}));
  }
}

TEST(TFormPlotTypes, ModesSetTheirAxisLabelFormats) {
  PlotFixture f;
  f.plot->ActionFFTExecute();
  EXPECT_EQ(f.plot->Plot->XAxis().LabelFormat(), kr::PlotLabelFormat::Prefix);
  EXPECT_EQ(f.plot->Plot->YAxis().LabelFormat(), kr::PlotLabelFormat::Value);
  EXPECT_FALSE(f.plot->ActionYFullScale->isEnabled());
  f.plot->ActionHistogramExecute();
  EXPECT_EQ(f.plot->Plot->XAxis().LabelFormat(), kr::PlotLabelFormat::Thousands);
  EXPECT_TRUE(f.plot->ActionYFullScale->isEnabled());
}

TEST(TFormPlotTypes, ZoomSliderArrowsStepWithinTheRangeAndRestartTheTimer) {
  PlotFixture f;
  QSlider& slider = *f.plot->VrSliderZoomXAxis;
  slider.setValue(slider.maximum());
  f.plot->TimerSlider->stop();
  int key = Qt::Key_Right;
  EXPECT_TRUE(f.plot->VrSliderZoomAxisKeyDown(&slider, key, Qt::NoModifier));
  EXPECT_EQ(slider.value(), slider.maximum());
  EXPECT_TRUE(f.plot->TimerSlider->isActive());
  key = Qt::Key_Left;
  f.plot->VrSliderZoomAxisKeyDown(&slider, key, Qt::NoModifier);
  EXPECT_EQ(slider.value(), slider.maximum() - 1);
  EXPECT_EQ(f.plot->KeyZoomSlider, &slider);
  QObject other;
  EXPECT_FALSE(f.plot->VrSliderZoomAxisKeyDown(&other, key, Qt::NoModifier));
}

TEST(TFormPlotTypes, APressInTheDataViewStartsAZoomBoxOnlyWithData) {
  PlotFixture f;
  f.plot->PlotMouseDownDataView(Qt::LeftButton, Qt::NoModifier, 10, 10);
  EXPECT_EQ(f.plot->Plot->PointerMode(), kr::PlotPointerMode::Select);
  capture(f);
  f.plot->PlotMouseDownDataView(Qt::LeftButton, Qt::NoModifier, 10, 10);
  EXPECT_EQ(f.plot->Plot->PointerMode(), kr::PlotPointerMode::ZoomBox);
  f.plot->PlotMouseUp(Qt::LeftButton, Qt::NoModifier, 10, 10);
  EXPECT_EQ(f.plot->Plot->PointerMode(), kr::PlotPointerMode::Select);
}

} // namespace
