#pragma once

#include "kr5/core/CommonUtility.h"
#include "kr5/plot/tools/PlotTool.h"
#include "platform/plot/PlotTypes.h"

class QComboBox;
class TPlotGridsPanel;

// The plot window's "Grids" panel: brightness, colour, line style and
// visibility of the grids and axes, and the background's colours and
// gradient. Printing swaps colours through the same colour handlers.
class PlotAppearanceTool : public PlotTool {
public:
  // Builds the panel (a child of the window, placed in its tool tabs) and
  // reads the surface's colours into it.
  PlotAppearanceTool(TFormPlot& window, kr::PlotSurface& surface);

  void AdvOfficeColorSelectorMajorGridSelectColor(TColor color);
  void AdvOfficeColorSelectorMinorGridSelectColor(TColor color);
  void AdvOfficeColorSelectorAxisSelectColor(TColor color);
  void AdvOfficeColorSelectorBackgroundStartSelectColor(TColor color);
  void AdvOfficeColorSelectorBackgroundStopSelectColor(TColor color);
  void VrSliderMajorGridChange();
  void VrSliderMinorGridChange();
  void VrSliderAxisChange();
  void VrSliderBackgroundChange();
  void HTMLCheckBoxDisplayAxisClick();
  void HTMLCheckBoxShowBackgroundGradientClick();
  void AdvOfficePenStyleSelectorMajorGridSelect(int index);
  void AdvOfficePenStyleSelectorMinorGridSelect(int index);
  void AdvOfficeComboBoxGradientsChange();
  void AdvGlowButtonAxisResetClick();
  void AdvGlowButtonMajorGridResetClick();
  void AdvGlowButtonMinorGridResetClick();
  void AdvGlowButtonBackgroundResetClick();
  void SetStyleButtonStyle(QComboBox* selector, kr::PlotLineStyle style);
  // The major (or minor) grids in the style.
  void applyGridStyle(bool major, kr::PlotLineStyle style);

  TPlotGridsPanel* Grids = nullptr;
  TColor AxisColor = 0;
  TColor BackgroundStartColor = 0;
  TColor BackgroundStopColor = 0;
  TColor MajorGridColor = 0;
  TColor MinorGridColor = 0;
  TColor AxisResetColor = 0;
  TColor BackgroundStartResetColor = 0;
  TColor BackgroundStopResetColor = 0;
  TColor MajorGridResetColor = 0;
  TColor MinorGridResetColor = 0;
  kr::PlotLineStyle MajorGridResetStyle = kr::PlotLineStyle::Solid;
  kr::PlotLineStyle MinorGridResetStyle = kr::PlotLineStyle::Dot;
  int XAxisMajorLength = 7;
  int XAxisMinorLength = 3;

private:
  void buildGridsPanel();
  void readAppearance();
  // The plot's annotations follow a colour change (their pens, fonts or
  // backgrounds).
  void UpdatePlotAnnotationColor(TColor color);
  void UpdateAnnotationFontColor(TColor color);
  void UpdatePlotAnnotationBackGroundColor();
  void applyGridColor(bool major, TColor color);
  void applyAxisColor(TColor color);
  void applyBackground(TColor start, TColor stop);
};
