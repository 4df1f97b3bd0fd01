#pragma once

#include "kr5/plot/XScrollRange.h"
#include "kr5/plot/tools/PlotTool.h"

#include <vector>

class QObject;
class QScrollBar;
class QSlider;
class QTimer;
class QWidget;
class TFormPlotChannel;

// The plot window's zoom: the data extent, the zoom bar under the plot (two
// sliders with their reset and fit buttons, the X scroll bar), its tables,
// the fit, reset and full-scale commands, and the zoom box the pointer
// draws in the data view.
class PlotZoomTool : public PlotTool {
public:
  // Builds the zoom bar into parent.
  PlotZoomTool(TFormPlot& window, kr::PlotSurface& surface, QWidget* parent);

  // A press in the data view of a plot with points starts a zoom box; the
  // release ends it.
  void MouseDown(const PlotPointerEvent& event) override;
  void MouseUp(const PlotPointerEvent& event) override;
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void DataChanged(bool hasPoints) override;
  void PlotTypeChanged(const PlotTypeRow& type) override;

  // New points of a channel: the data extent, the rescale the channel or the
  // record asked for, the scroll bar.
  void ChannelDataChanged(TFormPlotChannel& channel);
  void GetRunningChannelValues();
  void UpdateZoomTables();
  void SetXAxisZoomSliderPosition(double factor);
  void SetYAxisZoomSliderPosition(double factor);
  void SetZoomSliderPosition(QSlider* slider, int position);
  void YAxisZoomToFit();
  void ZoomYAxisToFullScale();
  void SetXAxisPrecision(double span);
  void SetYAxisPrecision(double span);
  void SetScrollBarParameters();
  void SetScrollBarXAxis(double xMin);
  void ActionXAxisZoomToFitExecute();
  void ActionYAxisZoomToFitExecute();
  void ActionResetYAxisZoomExecute();
  void ActionResetXAxisZoomExecute();
  void ActionResetZoomExecute();
  void ActionYFullScaleExecute();
  void VrSliderZoomXAxisChange();
  void VrSliderZoomYAxisChange();
  void PlotXAxisSpanChange(double span);
  void PlotYAxisSpanChange(double span);
  void ScrollBarXAxisScroll(int position);
  void PlotXAxisMinChange(double xMin);
  // The span typed into the appearance panel's X span field.
  void AdvEditXAxisSpanExit();
  // Arrows step a zoom slider (the zoom follows TimerSlider); other keys go
  // to the window. False for a sender that is no zoom slider.
  bool VrSliderZoomAxisKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
  void TimerSliderTimer();

  double DefaultXAxisSpan = 200.0;
  double DefaultYAxisSpan = 5000.0;
  double XIncrement = 1.0;
  double YZoomFactor = 1.0;
  int XZoomSteps = 101;
  int YZoomSteps = 101;
  int XSliderCentre = 50;
  int YSliderCentre = 50;
  std::vector<double> XZoomTable;
  std::vector<double> YZoomTable;
  double RunningXMin = 0.0;
  double RunningXMax = 100.0;
  double RunningYMin = 0.0;
  double RunningYMax = 100.0;
  XScrollRange ScrollRange;

  QWidget* AdvPanelControl = nullptr;
  QSlider* VrSliderZoomYAxis = nullptr;
  QSlider* VrSliderZoomXAxis = nullptr;
  QScrollBar* ScrollBarXAxis = nullptr;
  QTimer* TimerSlider = nullptr;
  QSlider* KeyZoomSlider = nullptr;

private:
  void buildZoomBar(QWidget* parent);
  void bindSurface();
  void rescaleFor(TFormPlotChannel& channel);
  void setPlotXMinSpan(double xMin, double xSpan);
  bool spectrum() const;
};
