#pragma once

#include "kr5/plot/tools/PlotTool.h"
#include "platform/plot/PlotTypes.h"

#include <QPoint>

#include <array>
#include <functional>
#include <optional>

class QTimer;
struct AnnotationInfo;
class TFormPlotChannel;

// The pointer over the plot: the cursor readout box, the marks' hover
// read-outs, dragged and pressed limit lines, and the deferred work of a
// limit move and a resize. Objects are named by their handles.
class PlotPointerTool : public PlotTool {
public:
  PlotPointerTool(TFormPlot& window, kr::PlotSurface& surface);

  void MouseMove(const PlotPointerEvent& event) override;
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void DataChanged(bool hasPoints) override;

  // Switches the cursor readout box on or off.
  void ActionCursorReadoutExecute();
  // The box follows its command's new state.
  void CursorReadoutSwitched();
  void PlotMouseMoveDataView(Qt::KeyboardModifiers shift, int x, int y);
  void PlotMouseMoveAnnotation(kr::PlotHandle annotation, Qt::KeyboardModifiers shift, int x, int y);
  void PlotMouseMoveLimit(kr::PlotHandle limit, Qt::KeyboardModifiers shift, int x, int y);
  void PlotMouseUpDownLimit(kr::PlotHandle limit);
  // A line of a limit dragged to position; with shift the limit's other
  // line moves by as much.
  void PlotLimitLine1PositionChange(kr::PlotHandle limit, double position, bool shift);
  void PlotLimitLine2PositionChange(kr::PlotHandle limit, double position, bool shift);
  void TimerLimitLineMovedTimer();
  void TimerUpdateHarmonicLinesTimer();
  void PlotResize();

  // The channels that hold points hear of a dragged limit line here, once,
  // TimerLimitLineMoved's interval after its last move.
  std::function<void(TFormPlotChannel& channel, kr::PlotHandle limit, double position)> OnChannelLimitMoved;
  QTimer* TimerLimitLineMoved = nullptr;
  QTimer* TimerUpdateHarmonicLines = nullptr;
  kr::PlotHandle MovedLimit = kr::NoPlotHandle;
  double MovedLimitPosition = 0.0;
  // The box that follows the pointer (made by the window with its other
  // readout boxes).
  AnnotationInfo* CursorReadoutAnnotation = nullptr;

private:
  // The mean of the active channel's points: the cursor readout picks the
  // point above or below it. Found when the readout first asks after new
  // data, not with each block: a million-point trace takes a millisecond.
  double activeChannelMeanY();

  void bindPointer();
  void limitLineMoved(kr::PlotHandle handle, int line, double position, bool shift);

  // The last position each hover handler saw; none before its first event.
  std::optional<QPoint> annotationMoveAt_;
  std::optional<QPoint> limitMoveAt_;
  // The lines of the limit being dragged where its last event left them.
  kr::PlotHandle draggedLimit_ = kr::NoPlotHandle;
  std::array<double, 2> draggedLines_{};
  // The mean found last, kept while the data stays; none once new data came.
  double meanY_ = 0.0;
  bool meanFound_ = false;
};
