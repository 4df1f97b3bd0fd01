/*
 * Sends blocks of known shape and checks the view they produce, then moves it by slider, scroll
 * bar, typed span and the reset, fit and full scale actions. The axes, the sliders and the scroll
 * bar mirror one another, so many tests change one and read another. The first block sets the
 * default spans that later zooming and resetting are measured from, so a test sends data before it
 * zooms.
 */
#include "kr5/plot/tools/PlotZoomTool.h"
#include "tests/kr5/channels/PlotFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>

#include <numeric>

#include <gtest/gtest.h>

namespace {

// The value starts again at 0 after 4095, so a longer block stays within 4096 codes: 65536 samples
// are 16 equal ramps.
std::vector<double> Ramp(int n) {
  std::vector<double> samples(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    samples[static_cast<std::size_t>(i)] = i % 4096;
  return samples;
}

TEST(PlotZoom, FirstTimeDomainBlockShowsATenthOfItAtTheStart) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  fixture.link.Send(Ramp(65536));

  EXPECT_EQ(plot.PlotPointCount, 65536);
  EXPECT_DOUBLE_EQ(plot.Plot->XAxis().Min(), 0.0);
  // A tenth of 65536 samples is 6553.6. The same number becomes the default span.
  EXPECT_NEAR(plot.Plot->XAxis().Span(), 6553.6, 1e-9);
  EXPECT_NEAR(plot.Zoom().DefaultXAxisSpan, 6553.6, 1e-9);
  EXPECT_EQ(plot.Zoom().VrSliderZoomXAxis->value(), 50);
  // The bar counts in steps of 100 samples, cut to whole numbers: the span of 6553.6 gives a page
  // of 65, and the 65536 samples give a maximum of 655.
  EXPECT_EQ(plot.Zoom().ScrollRange.PageSize, 65);
  EXPECT_EQ(plot.Zoom().ScrollRange.Maximum, 655);
  for (QWidget* control : std::initializer_list<QWidget*>{plot.Zoom().VrSliderZoomXAxis, plot.Zoom().VrSliderZoomYAxis,
                                                          plot.Zoom().ScrollBarXAxis})
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_TRUE(plot.Action("ActionYFullScale")->isEnabled());

  // The slider zooms about the middle; the bar scrolls to the data's end.
  plot.Zoom().VrSliderZoomXAxis->setValue(0);
  EXPECT_DOUBLE_EQ(plot.Plot->XAxis().Span(), plot.Zoom().RunningXMax);
  // The view has to be narrower than the data again, since at slider position 0 it covers
  // everything and leaves nothing to scroll.
  plot.Zoom().VrSliderZoomXAxis->setValue(50);
  plot.Zoom().ScrollBarXAxis->setValue(plot.Zoom().ScrollBarXAxis->maximum());
  EXPECT_NEAR(plot.Plot->XAxis().Min(), plot.Zoom().RunningXMax - plot.Plot->XAxis().Span(), 1e-6);
  // A move of the plot's own minimum brings the thumb along.
  plot.Plot->XAxis().SetMin(10000.0);
  // 10000 samples in steps of 100 put the thumb at 100.
  EXPECT_EQ(plot.Zoom().ScrollBarXAxis->value(), 100);
}

TEST(PlotZoom, FirstSpectrumShowsTheWholeRange) {
  PlotFixture fixture(2);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  fixture.link.Send(SineCodes(4096, 401, 1800.0, 2048.0));
  const kr::PlotTrace& trace = *fixture.channel(1).PlotChannel;
  EXPECT_DOUBLE_EQ(plot.Plot->XAxis().Min(), trace.DataMinX());
  EXPECT_NEAR(plot.Plot->XAxis().Span(), trace.DataMaxX() - trace.DataMinX(), 1e-6);
  EXPECT_EQ(plot.Zoom().VrSliderZoomXAxis->value(), 0);
  EXPECT_FALSE(plot.Action("ActionYFullScale")->isEnabled());
}

// A capture of another length (the size changed on the capture panel) is
// fitted as it would be alone; only the first block after a change of plot
// type keeps the axes the type set.
TEST(PlotZoom, ABlockOfAnotherLengthIsFittedAgain) {
  // The second block has four times the length and a far smaller amplitude, 20 against 1800, so
  // axes left over from the first block would differ clearly from those of the plot that saw the
  // second block alone.
  const std::vector<double> second = SineCodes(16384, 1601, 20.0, 2048.0);
  PlotFixture alone(2);
  alone.plot->Connect(1);
  alone.link.Send(second);
  PlotFixture fixture(2);
  fixture.plot->Connect(1);
  fixture.link.Send(SineCodes(4096, 401, 1800.0, 2048.0));
  fixture.link.Send(second);
  // Both channels must have finished computing before their axes are compared.
  fixture.channel(1).Model.WaitForResults();
  alone.channel(1).Model.WaitForResults();
  for (const auto& [axis, expected] : {std::pair{&fixture.plot->Plot->YAxis(), &alone.plot->Plot->YAxis()},
                                       std::pair{&fixture.plot->Plot->XAxis(), &alone.plot->Plot->XAxis()}}) {
    EXPECT_NEAR(axis->Min(), expected->Min(), 1e-9);
    EXPECT_NEAR(axis->Span(), expected->Span(), 1e-9);
  }
}

// Full scale is a view of the data: a plot without data offers it in none
// of the types that have it, and a block brings it.
TEST(PlotZoom, FullScaleWaitsForDataInEveryTypeThatHasIt) {
  for (const int plotType : {1, 3}) {
    SCOPED_TRACE(plotType);
    PlotFixture fixture(plotType);
    TFormPlot& plot = *fixture.plot;
    EXPECT_FALSE(plot.Action("ActionYFullScale")->isEnabled());
    // Switches to the other of the two types, so both are seen without data, and the block then
    // arrives in the type switched to.
    plot.Action(plotType == 1 ? "ActionHistogram" : "ActionTimeDomain")->trigger();
    EXPECT_FALSE(plot.Action("ActionYFullScale")->isEnabled());
    plot.Connect(1);
    fixture.link.Send(SineCodes(4096, 401, 1800.0, 2048.0));
    EXPECT_TRUE(plot.Action("ActionYFullScale")->isEnabled());
  }
}

TEST(PlotZoom, ClearPlotDisablesEveryDataCommandAndReturnsToTimeDomain) {
  PlotFixture fixture(2);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  fixture.link.Send(SineCodes(4096, 401, 1800.0, 2048.0));
  // Shows that the commands were on before the clear, so finding them off afterwards means
  // something. Starting in a spectrum likewise makes the return to type 1 a real change.
  ASSERT_TRUE(plot.Action("ActionResetZoom")->isEnabled());
  plot.ClearPlot();
  EXPECT_EQ(plot.PlotPointCount, 0);
  EXPECT_EQ(plot.PlotType, 1);
  EXPECT_TRUE(plot.Action("ActionTimeDomain")->isChecked());
  for (QAction* action :
       {plot.Action("ActionResetZoom"), plot.Action("ActionYFullScale"), plot.Action("ActionPrintPlot"),
        plot.Action("ActionCopyToClipboard"), plot.Action("ActionClearChannels"), plot.Action("ActionSendToDAC"),
        plot.Action("ActionResetXAxisZoom"), plot.Action("ActionResetYAxisZoom"), plot.Action("ActionXAxisZoomToFit"),
        plot.Action("ActionYAxisZoomToFit"), plot.Action("ActionPlotReadouts"), plot.Action("ActionAnnotationAdd"),
        plot.Action("ActionAnnotationEdit"), plot.Action("ActionAnnotationDelete"), plot.Action("ActionSavePlot"),
        plot.Action("ActionSaveImageEMF"), plot.Action("ActionSaveImageJPG"), plot.Action("ActionSaveImagePNG"),
        plot.Action("ActionSaveImageBitmap")})
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  EXPECT_FALSE(plot.Menu("PopupMenuSaveImage")->isEnabled());
  // Loading and closing need no data, so they stay on.
  EXPECT_TRUE(plot.Action("ActionLoadPlot")->isEnabled());
  for (QWidget* control : std::initializer_list<QWidget*>{plot.Zoom().VrSliderZoomXAxis, plot.Zoom().VrSliderZoomYAxis,
                                                          plot.Zoom().ScrollBarXAxis})
    EXPECT_FALSE(control->isEnabled());
  EXPECT_TRUE(plot.Action("ActionClosePlot")->isEnabled());
}

TEST(PlotZoom, YSpanChangesMoveTheYSlider) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  fixture.link.Send(Ramp(8192));
  // Half the default span moves the slider up from 61 to 81. Three times the default lies beyond
  // the 2.5 times that position 0 stands for, and the slider is expected at 61, where the pair
  // before left it. The order of the pairs therefore matters.
  for (const auto& [span, position] : {std::pair{0.5, 81}, std::pair{1.0, 61}, std::pair{3.0, 61}}) {
    plot.Plot->YAxis().SetSpan(span * plot.Zoom().DefaultYAxisSpan);
    EXPECT_EQ(plot.Zoom().VrSliderZoomYAxis->value(), position) << span;
  }
  // The Y slider zooms the reference span about the middle.
  const double middle = plot.Plot->YAxis().Min() + plot.Plot->YAxis().Span() / 2;
  plot.Zoom().VrSliderZoomYAxis->setValue(0);
  EXPECT_DOUBLE_EQ(plot.Plot->YAxis().Span(), 2.5 * plot.Zoom().DefaultYAxisSpan);
  EXPECT_DOUBLE_EQ(plot.Plot->YAxis().Min() + plot.Plot->YAxis().Span() / 2, middle);
}

TEST(PlotZoom, ResettingTheYZoomFramesTheDataAndKeepsTheAxisOverFlatData) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  fixture.link.Send(Ramp(4096));
  plot.Action("ActionResetYAxisZoom")->trigger();
  // The data runs from 0 to 4095 and gets a tenth of its range as margin on both sides: the
  // minimum is -409.5 and the span 4095 * 1.2 = 4914.
  EXPECT_NEAR(plot.Plot->YAxis().Min(), -409.5, 1e-9);
  EXPECT_NEAR(plot.Plot->YAxis().Span(), 4095 * 1.2, 1e-9);

  fixture.link.Send(std::vector<double>(4096, 100.0));
  // Read after the flat block has arrived, so that the reset alone is measured. Data of zero
  // height gives no span to frame, and the axis must stay as it was.
  const double min = plot.Plot->YAxis().Min(), span = plot.Plot->YAxis().Span();
  plot.Action("ActionResetYAxisZoom")->trigger();
  EXPECT_DOUBLE_EQ(plot.Plot->YAxis().Min(), min);
  EXPECT_DOUBLE_EQ(plot.Plot->YAxis().Span(), span);
  // A zoom factor worked out from a span of zero could be infinite or not a number and would spoil
  // later zooming.
  EXPECT_TRUE(std::isfinite(plot.Zoom().YZoomFactor));
}

TEST(PlotZoom, FullScaleShowsEveryCodeOfTheSampleWidthInTimeDomainOnly) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  fixture.link.Send(Ramp(4096));
  plot.Action("ActionYFullScale")->trigger();
  EXPECT_DOUBLE_EQ(plot.Plot->YAxis().Min(), 0.0);
  // The codes 0 to 4095 are 4096 values, so the span is one more than the highest code.
  EXPECT_DOUBLE_EQ(plot.Plot->YAxis().Span(), 4096.0);
  EXPECT_EQ(plot.Zoom().VrSliderZoomYAxis->value(), 27);

  plot.SetPlotType(2);
  const double min = plot.Plot->YAxis().Min(), span = plot.Plot->YAxis().Span();
  // Called directly because the action is disabled in a spectrum; the method itself must leave the
  // axis alone there.
  plot.Zoom().ZoomYAxisToFullScale();
  EXPECT_DOUBLE_EQ(plot.Plot->YAxis().Min(), min);
  EXPECT_DOUBLE_EQ(plot.Plot->YAxis().Span(), span);
}

// A typed span reaches at most the end of the data, also from a view
// narrower than the span typed.
TEST(PlotZoom, TypedSpanCountsSamplesWithinLimits) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  fixture.link.Send(Ramp(65536));
  QLineEdit& edit = *plot.findChild<QLineEdit*>(QStringLiteral("AdvEditXAxisSpan"));
  // A typed 5 is raised to the minimum of 20, 1000 is taken as it is, and 900000 is cut to the
  // limit. The 0.0 is no span but marks the case that expects the limit.
  for (const auto& [typed, span] : {std::pair{"5", 20.0}, std::pair{"1000", 1000.0}, std::pair{"900000", 0.0}}) {
    // Taken before the edit, because the edit itself moves the end of the axis.
    const double limit = std::max(plot.Plot->XAxis().Max(), plot.Zoom().RunningXMax);
    edit.setText(QString::fromUtf8(typed));
    // Setting the text of a QLineEdit does not finish the edit, so the exit handler is called by
    // hand.
    plot.Zoom().AdvEditXAxisSpanExit();
    EXPECT_DOUBLE_EQ(plot.Plot->XAxis().Span(), span > 0.0 ? span : limit) << typed;
    EXPECT_DOUBLE_EQ(plot.Zoom().DefaultXAxisSpan, plot.Plot->XAxis().Span());
  }
}

} // namespace

namespace {

// The fit button fits the traces and Reset Y comes back to the view the
// first block showed, in the time domain and in a spectrum.
TEST(PlotZoom, FitYFitsTheTraceAndResetYReturnsToTheFirstView) {
  for (const int plotType : {1, 2}) {
    PlotFixture fixture(plotType);
    TFormPlot& plot = *fixture.plot;
    plot.Connect(1);
    fixture.link.Send(SineCodes(4096, 401, 1800.0, 2048.0));
    const kr::PlotTrace& trace = *fixture.channel(1).PlotChannel;
    kr::PlotAxis& y = plot.Plot->YAxis();
    const double firstMin = y.Min(), firstSpan = y.Span();
    EXPECT_LT(firstMin, trace.DataMinY()) << plotType << ": the first view frames the trace";
    EXPECT_GT(firstMin + firstSpan, trace.DataMaxY()) << plotType;

    // The slider and the shifted minimum spoil both span and position, so the fit has to restore
    // both.
    plot.Zoom().VrSliderZoomYAxis->setValue(90);
    y.SetMin(firstMin + firstSpan / 3);
    plot.Action("ActionYAxisZoomToFit")->trigger();
    const double range = trace.DataMaxY() - trace.DataMinY();
    // The fit has no margin, unlike the first view. The tolerance scales with the data because the
    // two plot types have very different ranges.
    EXPECT_NEAR(y.Min(), trace.DataMinY(), 1e-9 * range) << plotType;
    EXPECT_NEAR(y.Min() + y.Span(), trace.DataMaxY(), 1e-9 * range) << plotType;

    // Zoomed in again from the fitted view, so the reset has to go back to the first view and not
    // just to the last one.
    plot.Zoom().VrSliderZoomYAxis->setValue(90);
    plot.Action("ActionResetYAxisZoom")->trigger();
    EXPECT_NEAR(y.Min(), firstMin, 1e-9 * firstSpan) << plotType;
    EXPECT_NEAR(y.Span(), firstSpan, 1e-9 * firstSpan) << plotType;
  }
}

} // namespace
