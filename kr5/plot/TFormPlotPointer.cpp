/*
 * Ties the plot surface's pointer, limit and resize events to what the window does with them.
 * Pointer moves over the data place the cursor readout box, and hovering over harmonic or IMD
 * annotations and lines refreshes those annotations in the channels that hold data. A dragged area
 * line is remembered in MovedLimit and MovedLimitPosition, and reaches the channels only when a
 * timer runs out. bindPointer has to run before any of the handlers, because it creates the two
 * timers they restart.
 */
#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/plot/CursorReadout.h"
#include "kr5/plot/TFormPlot.h"
#include "platform/plot/PlotEventDetach.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

namespace {

// Each further move of a line restarts this wait, so reprocessing starts only once the line has
// rested for that long.
constexpr int kLimitMovedMs = 200;
constexpr int kHarmonicLinesMs = 100;

// The callbacks for a changed line position carry no modifier keys, so the keyboard is asked at
// the moment of the change.
bool shiftHeld() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

// Lines of the channels' marks: dragging them is no area move.
bool markLine(const QString& name) {
  return name == QLatin1String("AverageNoiseLimmit") || name == QLatin1String("NoiseFloorLimit") ||
         name == QLatin1String("HarmonicLimitLine");
}

// A hover event at the position the handler saw last does nothing; the very
// first only records where it was.
bool movedSinceLast(std::optional<QPoint>& last, int x, int y) {
  // With moves at (10, 5), (10, 5) and (11, 5), only the third returns true.
  const QPoint at(x, y);
  const bool moved = last.has_value() && *last != at;
  last = at;
  return moved;
}

} // namespace

void TFormPlot::bindPointer() {
  ActionCursorReadout->setCheckable(true);
  ActionCursorReadout->setChecked(false);
  ActionCursorReadout->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
  ActionCursorReadout->setToolTip(QStringLiteral("Show or hide the cursor readout box"));
  // Qt emits triggered for a click, the shortcut or trigger(), but not for setChecked, so code
  // that sets the check mark does not move the pointer.
  connect(ActionCursorReadout, &QAction::triggered, this, [this] {
    if (CursorReadoutAnnotation && !ActionCursorReadout->isChecked())
      CursorReadoutAnnotation->Annotation->SetVisible(false);
    // A pointer that moves by a pixel and back raises a mouse move, so the
    // box shows at once where the pointer rests.
    const QPoint at = QCursor::pos();
    QCursor::setPos(at - QPoint(1, 0));
    QCursor::setPos(at);
  });

  TimerLimitLineMoved = new QTimer(this);
  TimerLimitLineMoved->setSingleShot(true);
  TimerLimitLineMoved->setInterval(kLimitMovedMs);
  connect(TimerLimitLineMoved, &QTimer::timeout, this, [this] { TimerLimitLineMovedTimer(); });
  TimerUpdateHarmonicLines = new QTimer(this);
  TimerUpdateHarmonicLines->setSingleShot(true);
  TimerUpdateHarmonicLines->setInterval(kHarmonicLinesMs);
  connect(TimerUpdateHarmonicLines, &QTimer::timeout, this, [this] { TimerUpdateHarmonicLinesTimer(); });

  Plot->OnMouseMoveDataView = [this](Qt::KeyboardModifiers shift, int x, int y) { PlotMouseMoveDataView(shift, x, y); };
  Plot->OnMouseMoveAnnotation = [this](kr::PlotHandle handle, Qt::KeyboardModifiers shift, int x, int y) {
    PlotMouseMoveAnnotation(handle, shift, x, y);
  };
  Plot->OnMouseMoveLimit = [this](kr::PlotHandle handle, Qt::KeyboardModifiers shift, int x, int y) {
    PlotMouseMoveLimit(handle, shift, x, y);
  };
  Plot->OnMouseDownLimit = [this](kr::PlotHandle handle, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    // The places of both lines at the press are the base for the first step of a drag. Without
    // them limitLineMoved would count that step as zero, and a Shift drag would leave the other
    // line behind by it.
    if (const kr::PlotLimit* limit = Plot->LimitByHandle(handle)) {
      draggedLimit_ = handle;
      draggedLines_ = {limit->Line1Position(), limit->Line2Position()};
    }
    PlotMouseUpDownLimit(handle);
  };
  Plot->OnMouseUpLimit = [this](kr::PlotHandle handle, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    PlotMouseUpDownLimit(handle);
  };
  Plot->OnLimitLine1PositionChange = [this](kr::PlotHandle handle, double position) {
    PlotLimitLine1PositionChange(handle, position, shiftHeld());
  };
  Plot->OnLimitLine2PositionChange = [this](kr::PlotHandle handle, double position) {
    PlotLimitLine2PositionChange(handle, position, shiftHeld());
  };
  Plot->OnResize = [this] { PlotResize(); };
  // A moved area line reprocesses the channel that owns the area.
  OnChannelLimitMoved = [this](TFormPlotChannel& channel, kr::PlotHandle limit, double) {
    // The channel gets the limit's index in the plot, not its handle, and the position is not
    // passed on.
    channel.LimitLineMoved(Plot->IndexOfLimit(limit));
  };
}

// For a checkable action trigger() flips the check mark and emits triggered, so the handler
// connected in bindPointer runs as for a click.
void TFormPlot::ActionCursorReadoutExecute() { ActionCursorReadout->trigger(); }

// Finds the data point under the pointer, builds its text and places the box in percent of the
// plot area. Whenever a step has nothing to show, the box is hidden instead of keeping an outdated
// text.
void TFormPlot::PlotMouseMoveDataView(Qt::KeyboardModifiers, int x, int y) {
  if (CursorReadoutAnnotation == nullptr)
    return;
  kr::PlotAnnotation& box = *CursorReadoutAnnotation->Annotation;
  const auto hide = [&box] { box.SetVisible(false); };
  if (!ActionCursorReadout->isChecked() || PlotPointCount <= 0 || ActiveChannel == nullptr)
    return hide();
  const TChannelModel& model = ActiveChannel->Model;
  const bool spectrum = PlotType == 2 || PlotType == 6;
  const CursorPoints points{model.PlotData.X, model.PlotData.Y, spectrum, model.BinWidth};
  const kr::PlotAxis& xAxis = Plot->XAxis();
  const kr::PlotAxis& yAxis = Plot->YAxis();
  // The positions one pixel to the left and right of the pointer go along with this one, so the
  // pick knows how much of the axis a pixel covers at the present zoom.
  const double at = xAxis.PixelsToPosition(x);
  CursorPick pick;
  // Pixel rows grow downwards, so a smaller y means the pointer is above the mean.
  // ChannelDataChanged keeps that mean up to date.
  const bool aboveMean = y < yAxis.PositionToPixels(ActiveChannelMeanY);
  if (!PickCursorPoint(points, at, xAxis.PixelsToPosition(x - 1), xAxis.PixelsToPosition(x + 1), aboveMean, pick))
    return hide();
  const double rate = Environment.DataLink ? Environment.DataLink->GetSamplingRate() : model.SamplingRate();
  const QString text = CursorReadoutText(PlotType, pick, at, rate);
  if (text.isEmpty())
    return hide();

  // The plot area in pixels is worked out from the ends of the axes. Its top belongs to the Y
  // maximum, again because pixel rows grow downwards.
  const double left = xAxis.PositionToPixels(xAxis.Min());
  const double width = xAxis.PositionToPixels(xAxis.Max()) - left;
  const double top = yAxis.PositionToPixels(yAxis.Max());
  const double height = yAxis.PositionToPixels(yAxis.Min()) - top;
  // Both extents are divisors below, so an area without width or height ends here.
  if (width <= 0.0 || height <= 0.0)
    return hide();
  const double margin = box.OuterMargin() + box.PenWidth();
  const QSizeF extent = Plot->TextExtent(text, box.Font());
  // Text 90 pixels wide with a margin of 10 takes 20 percent of an area 500 pixels wide.
  const QPointF size((extent.width() + margin) / width * 100.0, (extent.height() + margin) / height * 100.0);
  // The vertical percentage counts from the bottom: with top 50 and height 200, a pointer at y 100
  // is at 75 percent.
  const QPointF pointer((x - left) / width * 100.0, (1.0 - (y - top) / height) * 100.0);
  const QPointF place = PlaceCursorBox(pointer, size);
  Plot->BeginUpdate();
  box.SetText(text);
  box.SetPenColor(TFormPlotChannel::ToQColor(ActiveChannel->BaseColor));
  box.SetPosition(place.x(), place.y());
  box.SetVisible(true);
  Plot->EndUpdate();
}

void TFormPlot::PlotMouseMoveAnnotation(kr::PlotHandle handle, Qt::KeyboardModifiers shift, int x, int y) {
  if (!movedSinceLast(annotationMoveAt_, x, y))
    return;
  const kr::PlotAnnotation* annotation = Plot->AnnotationByHandle(handle);
  if (annotation == nullptr)
    return;
  const QString& name = annotation->Name();
  // The readout box can itself lie under the pointer. Handing the move on keeps the box following
  // instead of sticking there.
  if (name == QLatin1String("CursorReadoutAnnotation")) {
    PlotMouseMoveDataView(shift, x, y);
    return;
  }
  for (TFormPlotChannel* channel : Channels) {
    if (channel == nullptr || channel->Model.PlotData.Y.empty())
      continue;
    if (name == QLatin1String("HarmonicsAnnotation")) {
      if (Logger)
        Logger->Info(QString::asprintf("PlotMouseMoveAnnotation: Calling DisplayHarmonicAnnotation(%d): X = %d, Y = %d",
                                       static_cast<int>(handle), x, y));
      channel->DisplayHarmonicAnnotation(handle);
    } else if (name == QLatin1String("IMDAnnotation")) {
      channel->DisplayIMDAnnotation(handle);
    }
  }
}

void TFormPlot::PlotMouseMoveLimit(kr::PlotHandle handle, Qt::KeyboardModifiers, int x, int y) {
  if (!movedSinceLast(limitMoveAt_, x, y))
    return;
  // The handler stays detached until this method returns, so redrawing annotations under the
  // pointer cannot call it again from within.
  const kr::PlotEventDetach hold(Plot->OnMouseMoveLimit);
  const kr::PlotLimit* limit = Plot->LimitByHandle(handle);
  if (limit == nullptr)
    return;
  // Held by value, so the comparisons in later passes do not depend on the limit still being
  // there.
  const QString name = limit->Name();
  for (TFormPlotChannel* channel : Channels) {
    if (channel == nullptr || channel->Model.PlotData.Y.empty())
      continue;
    if (name == QLatin1String("HarmonicLimitLine")) {
      if (Logger)
        Logger->Info(QString::asprintf("PlotMouseMoveLimit: Calling DisplayHarmonicAnnotation(%d): X = %d, Y = %d",
                                       static_cast<int>(handle), x, y));
      channel->DisplayHarmonicAnnotation(handle);
    } else if (name == QLatin1String("IMDLimitLine")) {
      channel->DisplayIMDAnnotation(handle);
    }
  }
}

// A pressed line shows in its inverse colour, and gets its colour back on
// release.
void TFormPlot::PlotMouseUpDownLimit(kr::PlotHandle handle) {
  if (kr::PlotLimit* limit = Plot->LimitByHandle(handle)) {
    // Inverting twice gives the first colour back: (200, 30, 0) becomes (55, 225, 255) and then
    // (200, 30, 0) again. This is why press and release share the method and must come in pairs.
    const QColor c = limit->Color();
    limit->SetColor(QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()));
  }
}

void TFormPlot::PlotLimitLine1PositionChange(kr::PlotHandle handle, double position, bool shift) {
  limitLineMoved(handle, 1, position, shift);
}

void TFormPlot::PlotLimitLine2PositionChange(kr::PlotHandle handle, double position, bool shift) {
  limitLineMoved(handle, 2, position, shift);
}

// Records the move for the timer, carries the other line along when Shift is held, and restarts
// the wait. The lines of the channels' marks are left out, as they bound no area.
void TFormPlot::limitLineMoved(kr::PlotHandle handle, int line, double position, bool shift) {
  kr::PlotLimit* limit = Plot->LimitByHandle(handle);
  if (limit == nullptr || markLine(limit->Name()))
    return;
  MovedLimit = handle;
  MovedLimitPosition = position;
  // The surface has moved the line already: its earlier place is the one
  // the press or the last move left.
  if (draggedLimit_ != handle) {
    // No press was recorded for this limit, so the reported position becomes its own base and the
    // step comes out as zero.
    draggedLimit_ = handle;
    draggedLines_ = {limit->Line1Position(), limit->Line2Position()};
    draggedLines_[static_cast<std::size_t>(line - 1)] = position;
  }
  const double moved = position - draggedLines_[static_cast<std::size_t>(line - 1)];
  if (shift) {
    if (line == 1) {
      // Moving the second line would otherwise report its own change, come back here and push the
      // first line on again.
      const kr::PlotEventDetach hold(Plot->OnLimitLine2PositionChange);
      limit->SetLine2Position(limit->Line2Position() + moved);
    } else {
      const kr::PlotEventDetach hold(Plot->OnLimitLine1PositionChange);
      limit->SetLine1Position(limit->Line1Position() + moved);
    }
  }
  // The base for the next event, so that each event carries only its own step: going on from 130
  // to 135 moves the other line by 5, not by 35.
  draggedLines_ = {limit->Line1Position(), limit->Line2Position()};
  TimerLimitLineMoved->stop();
  TimerLimitLineMoved->setInterval(kLimitMovedMs);
  TimerLimitLineMoved->start();
}

void TFormPlot::TimerLimitLineMovedTimer() {
  TimerLimitLineMoved->stop();
  if (!OnChannelLimitMoved)
    return;
  // A quick run of moves arrives here once, with the last limit and position recorded.
  for (TFormPlotChannel* channel : Channels)
    if (channel && !channel->Model.PlotData.Y.empty())
      OnChannelLimitMoved(*channel, MovedLimit, MovedLimitPosition);
}

void TFormPlot::PlotResize() {
  const bool spectrum = PlotType == 2 || PlotType == 6;
  // Resizing raises many events in a row. Each one restarts the timer, so the markers are worked
  // out once, after the size has settled.
  if (Initialised && spectrum && PlotContext.FFTControls && PlotContext.FFTControls->DisplayHarmonicLabels) {
    TimerUpdateHarmonicLines->stop();
    TimerUpdateHarmonicLines->setInterval(kHarmonicLinesMs);
    TimerUpdateHarmonicLines->start();
  }
}

void TFormPlot::TimerUpdateHarmonicLinesTimer() {
  TimerUpdateHarmonicLines->stop();
  for (TFormPlotChannel* channel : Channels) {
    if (channel == nullptr)
      continue;
    channel->UpdateHarmonicMarkers();
    channel->UpdateIMDMarkers();
  }
}
