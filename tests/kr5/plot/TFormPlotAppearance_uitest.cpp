/*
 * Colours, grids, axes and the background gradient are changed through the appearance tool and its
 * grids panel, then read back from the plot surface. Check boxes, sliders and reset buttons are
 * operated as widgets, while colour and line style choices call the tool's handlers with the value
 * picked. Colours go in as numbers with red in the lowest byte and blue in the highest, and come
 * back as QColor in red, green, blue order. Choosing a colour also moves its slider to full, so a
 * test that wants a dimmed colour must set the slider afterwards.
 */
#include "tests/kr5/channels/PlotFixture.h"

#include "kr5/core/AnnotationInfo.h"
#include "kr5/plot/TPlotGridsPanel.h"
#include "kr5/plot/tools/PlotAppearanceTool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <utility>

namespace {

// The Y grid serves as the sample for the controls of the major grids.
QColor majorGrid(const TFormPlot& plot) { return plot.Plot->Grid(kr::PlotGridKind::MajorY).Color; }

// The display boxes start checked, and the grids they name are on the plot;
// each box then switches its own grid alone.
TEST(PlotAppearance, ANewPlotShowsTheGridsItsBoxesClaimAndEachBoxSwitchesItsOwn) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  TPlotGridsPanel& grids = *plot.Appearance().Grids;
  const std::pair<QCheckBox*, kr::PlotGridKind> boxes[] = {{grids.HTMLCheckBoxDisplayXMajor, kr::PlotGridKind::MajorX},
                                                           {grids.HTMLCheckBoxDisplayYMajor, kr::PlotGridKind::MajorY},
                                                           {grids.HTMLCheckBoxDisplayXMinor, kr::PlotGridKind::MinorX},
                                                           {grids.HTMLCheckBoxDisplayYMinor, kr::PlotGridKind::MinorY}};
  // Box and grid are checked separately: comparing them only with each other would also pass if
  // both were off.
  for (const auto& [box, kind] : boxes) {
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(plot.Plot->Grid(kind).Visible) << static_cast<int>(kind);
  }
  for (const auto& [box, kind] : boxes) {
    box->click();
    // After one click all four grids are held against their boxes, so a box that switched a second
    // grid would show up here.
    for (const auto& [other, otherKind] : boxes)
      EXPECT_EQ(plot.Plot->Grid(otherKind).Visible, other->isChecked()) << static_cast<int>(kind);
    // The second click turns the grid on again, so the next round starts with all four shown.
    box->click();
    EXPECT_TRUE(plot.Plot->Grid(kind).Visible) << static_cast<int>(kind);
  }
}

TEST(PlotAppearance, GridBrightnessBlendsTowardTheBackground) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  TPlotGridsPanel& grids = *plot.Appearance().Grids;
  // 0x102030 is blue 0x10, green 0x20 and red 0x30, which is why the expected QColor lists the
  // bytes the other way round.
  plot.Appearance().AdvOfficeColorSelectorBackgroundStopSelectColor(0x102030);
  plot.Appearance().AdvOfficeColorSelectorMajorGridSelectColor(0x00FF00);
  // At 0 the grid takes the background colour entirely, at 255 the chosen colour. Both colours
  // must be set before the slider moves.
  grids.VrSliderMajorGrid->setValue(0);
  EXPECT_EQ(majorGrid(plot), QColor(0x30, 0x20, 0x10));
  grids.VrSliderMajorGrid->setValue(255);
  EXPECT_EQ(majorGrid(plot), QColor(0, 255, 0));
  // The stored colour keeps the byte order of the selector and is not changed by the dimming.
  EXPECT_EQ(plot.Appearance().MajorGridColor, 0x00FF00u);
}

TEST(PlotAppearance, ResetRestoresTheColourShownBeforeTheChoice) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  TPlotGridsPanel& grids = *plot.Appearance().Grids;
  // Dimming first makes the shown colour differ from the stored one, which proves that a reset
  // brings back what was on screen and not the undimmed colour.
  grids.VrSliderMajorGrid->setValue(100); // a dimmed grid
  const QColor shown = majorGrid(plot);
  plot.Appearance().AdvOfficeColorSelectorMajorGridSelectColor(0x0000FF);
  EXPECT_EQ(majorGrid(plot), QColor(255, 0, 0));
  EXPECT_EQ(grids.VrSliderMajorGrid->value(), 255);
  grids.AdvGlowButtonMajorGridReset->click();
  EXPECT_EQ(majorGrid(plot), shown);
  EXPECT_EQ(grids.VrSliderMajorGrid->value(), 255); // a reset leaves the slider
}

TEST(PlotAppearance, BackgroundStopRecoloursThePlotAndEveryAnnotation) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  // 0x400000 is blue 0x40. The one choice sets the plain background, the gradient's stop colour
  // and the brush of every annotation.
  plot.Appearance().AdvOfficeColorSelectorBackgroundStopSelectColor(0x400000);
  EXPECT_EQ(plot.Plot->BackgroundColor(), QColor(0, 0, 0x40));
  EXPECT_EQ(plot.Plot->BackgroundStopColor(), QColor(0, 0, 0x40));
  for (const AnnotationInfo* info : plot.Annotations)
    EXPECT_EQ(info->Annotation->BrushColor(), QColor(0, 0, 0x40)) << info->Annotation->Name().toStdString();
  // The background slider scales both gradient colours.
  const QColor startBefore = plot.Plot->BackgroundStartColor();
  // 0x0000C8 is red 200, which the slider at 0 scales down to black. The reset must return the
  // colour from before this choice, not red 200.
  plot.Appearance().AdvOfficeColorSelectorBackgroundStartSelectColor(0x0000C8);
  plot.Appearance().Grids->VrSliderBackground->setValue(0);
  EXPECT_EQ(plot.Plot->BackgroundColor(), QColor(0, 0, 0));
  EXPECT_EQ(plot.Plot->BackgroundStartColor(), QColor(0, 0, 0));
  plot.Appearance().Grids->AdvGlowButtonBackgroundReset->click();
  EXPECT_EQ(plot.Plot->BackgroundStartColor(), startBefore);
}

TEST(PlotAppearance, HidingAnAxisTakesItsTicksAwayAndShowingItBringsThemBack) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  QCheckBox& y = *plot.Appearance().Grids->HTMLCheckBoxDisplayYAxis;
  y.setChecked(false);
  EXPECT_FALSE(plot.Plot->YAxis().Visible());
  // Visibility and tick lengths are separate settings, so hiding the axis has to bring both
  // lengths to zero as well.
  EXPECT_EQ(plot.Plot->YAxis().MajorTickLength(), 0);
  EXPECT_EQ(plot.Plot->YAxis().MinorTickLength(), 0);
  EXPECT_TRUE(plot.Plot->XAxis().Visible());
  y.setChecked(true);
  EXPECT_TRUE(plot.Plot->YAxis().Visible());
  // The Y axis gets its ticks back from the lengths kept for the X axis; one pair serves both.
  EXPECT_EQ(plot.Plot->YAxis().MajorTickLength(), plot.Appearance().XAxisMajorLength);
  EXPECT_EQ(plot.Plot->YAxis().MinorTickLength(), plot.Appearance().XAxisMinorLength);
}

TEST(PlotAppearance, GradientSwitchAndAllTwelvePatterns) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  TPlotGridsPanel& grids = *plot.Appearance().Grids;
  // The choice of direction is locked until the gradient is switched on.
  EXPECT_FALSE(grids.AdvOfficeComboBoxGradients->isEnabled());
  grids.HTMLCheckBoxShowBackgroundGradient->setChecked(true);
  EXPECT_TRUE(plot.Plot->BackgroundGradientEnabled());
  EXPECT_TRUE(grids.AdvOfficeComboBoxGradients->isEnabled());
  ASSERT_EQ(grids.AdvOfficeComboBoxGradients->count(), 12);
  EXPECT_EQ(grids.AdvOfficeComboBoxGradients->currentText(), QStringLiteral("Top To Bottom"));
  for (int i = 0; i < 12; ++i) {
    grids.AdvOfficeComboBoxGradients->setCurrentIndex(i);
    // Selecting index 0 while it is already current sends no change signal, so the handler is
    // called in each round.
    plot.Appearance().AdvOfficeComboBoxGradientsChange();
    // The item's index is the enum value itself: reordering the items or the enum alone would
    // break the match.
    EXPECT_EQ(plot.Plot->BackgroundGradientDirection(), static_cast<kr::PlotGradientDirection>(i));
  }
}

TEST(PlotAppearance, LineStylesByTheItemsNames) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  QComboBox& selector = *plot.Appearance().Grids->AdvOfficePenStyleSelectorMinorGrid;
  ASSERT_EQ(selector.count(), 3);
  // The items run solid, dot, dash, and one choice applies to both minor grids.
  for (const auto& [index, style] : {std::pair{0, kr::PlotLineStyle::Solid}, std::pair{1, kr::PlotLineStyle::Dot},
                                     std::pair{2, kr::PlotLineStyle::Dash}}) {
    plot.Appearance().AdvOfficePenStyleSelectorMinorGridSelect(index);
    EXPECT_EQ(plot.Plot->Grid(kr::PlotGridKind::MinorX).Style, style);
    EXPECT_EQ(plot.Plot->Grid(kr::PlotGridKind::MinorY).Style, style);
  }
}

} // namespace
