/*
 * Turns pointer and keyboard input over the plot into a cursor readout, harmonic and IMD hover
 * displays and movable limit lines. The constructor hooks the surface's callbacks up to the
 * methods here, so most control arrives through those lambdas rather than direct calls. A mouse
 * move picks a point of the active channel and places the readout box beside the pointer. A limit
 * drag is tracked from press to last move in the dragged-line fields, and a timer then passes it
 * on to the channels. A resize goes through a second timer before the harmonic and IMD markers are
 * redone.
 */
#include "kr5/plot/tools/PlotPointerTool.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/TChannelDataLink.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/CursorReadout.h"
#include "kr5/plot/TFormPlot.h"
#include "platform/plot/PlotEventDetach.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace {

// Both timers are single-shot and restarted by each new event, so a burst of drags or resizes
// leads to one round of work after it ends.
constexpr int kLimitMovedMs = 200;
constexpr int kHarmonicLinesMs = 100;

// Asks the system for the modifiers held right now; QGuiApplication::keyboardModifiers() would
// give the state as of the last event Qt received.
bool shiftHeld() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

// Lines of the channels' marks: dragging them is no area move.
bool markLine(const QString& name) {
  // These strings are compared exactly, odd spelling included, so a limit renamed elsewhere would
  // start to count as an area line here.
  return name == QLatin1String("AverageNoiseLimmit") || name == QLatin1String("NoiseFloorLimit") ||
         name == QLatin1String("HarmonicLimitLine");
}

// A hover event at the position the handler saw last does nothing; the very
// first only records where it was.
bool movedSinceLast(std::optional<QPoint>& last, int x, int y) {
  const QPoint at(x, y);
  // With events at (10,10), (10,10) and (11,10) the answers are false, false and true: the first
  // has nothing to compare with, the second has not moved.
  const bool moved = last.has_value() && *last != at;
  last = at;
  return moved;
}

} // namespace

PlotPointerTool::PlotPointerTool(TFormPlot& window, kr::PlotSurface& surface) : PlotTool(window, surface) {
  bindPointer();
}

void PlotPointerTool::ActionCursorReadoutExecute() { window_.Action("ActionCursorReadout")->trigger(); }

// A pointer that moves by a pixel and back raises a mouse move, so the box
// shows at once where the pointer rests.
void PlotPointerTool::CursorReadoutSwitched() {
  AnnotationInfo* box = CursorReadoutAnnotation;
  // Hiding cannot be left to the mouse move below, because the pointer may rest outside the plot,
  // where no move reaches the data view handler.
  if (box && !window_.Action("ActionCursorReadout")->isChecked())
    box->Annotation->SetVisible(false);
  const QPoint at = QCursor::pos();
  QCursor::setPos(at - QPoint(1, 0));
  QCursor::setPos(at);
}

void PlotPointerTool::bindPointer() {

  // The timers exist before the surface callbacks are set, as the limit and resize handlers use
  // them without a null check. scope_ is both their parent and the context of their connections,
  // so they end with it.
  TimerLimitLineMoved = new QTimer(&scope_);
  TimerLimitLineMoved->setSingleShot(true);
  TimerLimitLineMoved->setInterval(kLimitMovedMs);
  QObject::connect(TimerLimitLineMoved, &QTimer::timeout, &scope_, [this] { TimerLimitLineMovedTimer(); });
  TimerUpdateHarmonicLines = new QTimer(&scope_);
  TimerUpdateHarmonicLines->setSingleShot(true);
  TimerUpdateHarmonicLines->setInterval(kHarmonicLinesMs);
  QObject::connect(TimerUpdateHarmonicLines, &QTimer::timeout, &scope_, [this] { TimerUpdateHarmonicLinesTimer(); });

  surface_.OnMouseMoveAnnotation = [this](kr::PlotHandle handle, Qt::KeyboardModifiers shift, int x, int y) {
    PlotMouseMoveAnnotation(handle, shift, x, y);
  };
  surface_.OnMouseMoveLimit = [this](kr::PlotHandle handle, Qt::KeyboardModifiers shift, int x, int y) {
    PlotMouseMoveLimit(handle, shift, x, y);
  };
  surface_.OnMouseDownLimit = [this](kr::PlotHandle handle, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    // A press notes where both lines stand before the drag, so the first position event can tell
    // how far its line has travelled.
    if (const kr::PlotLimit* limit = surface_.LimitByHandle(handle)) {
      draggedLimit_ = handle;
      draggedLines_ = {limit->Line1Position(), limit->Line2Position()};
    }
    PlotMouseUpDownLimit(handle);
  };
  // Release runs the same colour inversion as the press, so the two must come in pairs for a line
  // to end in its own colour.
  surface_.OnMouseUpLimit = [this](kr::PlotHandle handle, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    PlotMouseUpDownLimit(handle);
  };
  // Position events carry no modifiers, so Shift is looked up at the moment the line moves.
  surface_.OnLimitLine1PositionChange = [this](kr::PlotHandle handle, double position) {
    PlotLimitLine1PositionChange(handle, position, shiftHeld());
  };
  surface_.OnLimitLine2PositionChange = [this](kr::PlotHandle handle, double position) {
    PlotLimitLine2PositionChange(handle, position, shiftHeld());
  };
  surface_.OnResize = [this] { PlotResize(); };
  // A moved area line reprocesses the channel that owns the area.
  OnChannelLimitMoved = [this](TFormPlotChannel& channel, kr::PlotHandle limit, double) {
    // The channel gets the limit's index on the surface, not its handle, and the position argument
    // is dropped.
    channel.LimitLineMoved(surface_.IndexOfLimit(limit));
  };
}

void PlotPointerTool::MouseMove(const PlotPointerEvent& event) { PlotMouseMoveDataView(event.Shift, event.X, event.Y); }

// Without Ctrl the arrows step the mouse pointer, and with it the cursor
// readout: by one pixel, five with shift, twenty-five with alt.
void PlotPointerTool::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  // Ctrl+C is consumed even while its command is disabled. Other Ctrl combinations, arrows
  // included, leave here with the key untouched for further handling.
  if (shift & Qt::ControlModifier) {
    if (key == Qt::Key_C) {
      if (QAction* cursor = window_.Action("ActionCursorReadout"); cursor->isEnabled())
        cursor->trigger();
      key = 0;
    }
    return;
  }
  if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
    return;
  // Shift is tested first, so Shift and Alt together step by five.
  const int step = (shift & Qt::ShiftModifier) ? 5 : (shift & Qt::AltModifier) ? 25 : 1;
  QPoint at = UiServices::Current().CursorPosition();
  if (key == Qt::Key_Left)
    at.rx() -= step;
  else if (key == Qt::Key_Right)
    at.rx() += step;
  else if (key == Qt::Key_Up)
    at.ry() -= step;
  else
    at.ry() += step;
  UiServices::Current().SetCursorPosition(at);
  key = 0;
}

void PlotPointerTool::DataChanged(bool hasPoints) {
  window_.Action("ActionCursorReadout")->setEnabled(hasPoints);
  meanFound_ = false;
}

// A channel without points leaves the mean found before.
double PlotPointerTool::activeChannelMeanY() {
  const TFormPlotChannel* active = window_.ActiveChannel;
  // The kept mean is returned without a look at the data until DataChanged clears the flag.
  if (meanFound_ || active == nullptr)
    return meanY_;
  // The trace holds the channel's plot data: summed from the model's own
  // array, not point by point through the plot's container.
  const TXYData& data = active->Model.PlotData;
  // The smaller of the two counts bounds the loop, so a trace and a model array of different
  // lengths cannot cause a read past the end of Y.
  const std::size_t count = std::min(active->PlotChannel->Count(), data.Y.size());
  // meanFound_ stays false on this path, so the next call looks again for points.
  if (count == 0)
    return meanY_;
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i)
    sum += data.ShownY(i);
  meanY_ = sum / static_cast<double>(count);
  meanFound_ = true;
  return meanY_;
}

void PlotPointerTool::PlotMouseMoveDataView(Qt::KeyboardModifiers, int x, int y) {
  if (CursorReadoutAnnotation == nullptr)
    return;
  kr::PlotAnnotation& box = *CursorReadoutAnnotation->Annotation;
  const auto hide = [&box] { box.SetVisible(false); };
  if (!window_.Action("ActionCursorReadout")->isChecked() || window_.PlotPointCount <= 0 ||
      window_.ActiveChannel == nullptr)
    return hide();
  const TChannelModel& model = window_.ActiveChannel->Model;
  const bool spectrum = PlotTypeOf(window_.PlotType).Spectrum();
  // Bin width, spectrum flag and Y levels go along with the points, so the pick can depend on the
  // kind of plot.
  const CursorPoints points{model.PlotData.X, model.PlotData.Y, spectrum, model.BinWidth, model.PlotData.YLevels};
  const kr::PlotAxis& xAxis = surface_.XAxis();
  const kr::PlotAxis& yAxis = surface_.YAxis();
  const double at = xAxis.PixelsToPosition(x);
  CursorPick pick;
  // Pixel rows grow downwards, so a smaller y means the pointer is above the mean. The pixels on
  // either side of x give the pick a search range of one pixel each way in axis units.
  const bool aboveMean = y < yAxis.PositionToPixels(activeChannelMeanY());
  if (!PickCursorPoint(points, at, xAxis.PixelsToPosition(x - 1), xAxis.PixelsToPosition(x + 1), aboveMean, pick))
    return hide();
  // A connected data link's sampling rate takes precedence over the one in the channel's model.
  const double rate =
      window_.Environment.DataLink ? window_.Environment.DataLink->GetSamplingRate() : model.SamplingRate();
  const QString text = CursorReadoutText(window_.PlotType, pick, at, rate);
  if (text.isEmpty())
    return hide();

  // The box is placed in percent of the axis area, with y counted from the bottom. For an area
  // starting at pixel 50 and 800 wide, x = 250 gives 25. With top 20 and height 400, y = 120 gives
  // 75. Text 70 wide with a margin of 10 takes up 10 percent.
  const double left = xAxis.PositionToPixels(xAxis.Min());
  const double width = xAxis.PositionToPixels(xAxis.Max()) - left;
  const double top = yAxis.PositionToPixels(yAxis.Max());
  const double height = yAxis.PositionToPixels(yAxis.Min()) - top;
  // An axis area without extent would make the divisions below meaningless.
  if (width <= 0.0 || height <= 0.0)
    return hide();
  const double margin = box.OuterMargin() + box.PenWidth();
  const QSizeF extent = surface_.TextExtent(text, box.Font());
  const QPointF size((extent.width() + margin) / width * 100.0, (extent.height() + margin) / height * 100.0);
  const QPointF pointer((x - left) / width * 100.0, (1.0 - (y - top) / height) * 100.0);
  const QPointF place = PlaceCursorBox(pointer, size);
  // Text, colour, position and visibility change inside one update, so the box is not drawn half
  // changed.
  surface_.BeginUpdate();
  box.SetText(text);
  box.SetPenColor(TFormPlotChannel::ToQColor(window_.ActiveChannel->BaseColor));
  box.SetPosition(place.x(), place.y());
  box.SetVisible(true);
  surface_.EndUpdate();
}

void PlotPointerTool::PlotMouseMoveAnnotation(kr::PlotHandle handle, Qt::KeyboardModifiers shift, int x, int y) {
  if (!movedSinceLast(annotationMoveAt_, x, y))
    return;
  const kr::PlotAnnotation* annotation = surface_.AnnotationByHandle(handle);
  if (annotation == nullptr)
    return;
  const QString& name = annotation->Name();
  // The box can lie under the pointer and receive the move in place of the data view; passing the
  // move on keeps the readout following.
  if (name == QLatin1String("CursorReadoutAnnotation")) {
    PlotMouseMoveDataView(shift, x, y);
    return;
  }
  // The handle goes to each channel that has points, without a check here of which one the mark
  // belongs to.
  for (TFormPlotChannel* channel : window_.Channels) {
    if (channel == nullptr || channel->Model.PlotData.Y.empty())
      continue;
    if (name == QLatin1String("HarmonicsAnnotation")) {
      if (logger_)
        logger_->Info(
            QString::asprintf("PlotMouseMoveAnnotation: Calling DisplayHarmonicAnnotation(%d): X = %d, Y = %d",
                              static_cast<int>(handle), x, y));
      channel->DisplayHarmonicAnnotation(handle);
    } else if (name == QLatin1String("IMDAnnotation")) {
      channel->DisplayIMDAnnotation(handle);
    }
  }
}

void PlotPointerTool::PlotMouseMoveLimit(kr::PlotHandle handle, Qt::KeyboardModifiers, int x, int y) {
  if (!movedSinceLast(limitMoveAt_, x, y))
    return;
  // The hover handler is detached until this method returns, so a hover event raised while the
  // channels update their displays does not start another round.
  const kr::PlotEventDetach hold(surface_.OnMouseMoveLimit);
  const kr::PlotLimit* limit = surface_.LimitByHandle(handle);
  if (limit == nullptr)
    return;
  const QString name = limit->Name();
  for (TFormPlotChannel* channel : window_.Channels) {
    if (channel == nullptr || channel->Model.PlotData.Y.empty())
      continue;
    if (name == QLatin1String("HarmonicLimitLine")) {
      if (logger_)
        logger_->Info(QString::asprintf("PlotMouseMoveLimit: Calling DisplayHarmonicAnnotation(%d): X = %d, Y = %d",
                                        static_cast<int>(handle), x, y));
      channel->DisplayHarmonicAnnotation(handle);
    } else if (name == QLatin1String("IMDLimitLine")) {
      channel->DisplayIMDAnnotation(handle);
    }
  }
}

// A pressed line shows in its inverse colour, and gets its colour back on
// release.
void PlotPointerTool::PlotMouseUpDownLimit(kr::PlotHandle handle) {
  if (kr::PlotLimit* limit = surface_.LimitByHandle(handle)) {
    // Inverting twice restores the value exactly: red 200 becomes 55 and then 200 again, so no
    // earlier colour has to be stored.
    const QColor c = limit->Color();
    limit->SetColor(QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()));
  }
}

void PlotPointerTool::PlotLimitLine1PositionChange(kr::PlotHandle handle, double position, bool shift) {
  limitLineMoved(handle, 1, position, shift);
}

void PlotPointerTool::PlotLimitLine2PositionChange(kr::PlotHandle handle, double position, bool shift) {
  limitLineMoved(handle, 2, position, shift);
}

// Both lines of a limit come through here, with line being 1 or 2. The method works out the
// distance moved, carries the other line along if Shift is held, and restarts the wait before the
// channels are told.
void PlotPointerTool::limitLineMoved(kr::PlotHandle handle, int line, double position, bool shift) {
  kr::PlotLimit* limit = surface_.LimitByHandle(handle);
  if (limit == nullptr || markLine(limit->Name()))
    return;
  MovedLimit = handle;
  MovedLimitPosition = position;
  // The surface has moved the line already: its earlier place is the one
  // the press or the last move left.
  if (draggedLimit_ != handle) {
    // For a limit with no recorded press, the moved line's earlier place is unknown. It is set to
    // the new position, so the distance is 0 and Shift does not make the other line jump on this
    // first event.
    draggedLimit_ = handle;
    draggedLines_ = {limit->Line1Position(), limit->Line2Position()};
    draggedLines_[static_cast<std::size_t>(line - 1)] = position;
  }
  const double moved = position - draggedLines_[static_cast<std::size_t>(line - 1)];
  if (shift) {
    if (line == 1) {
      // Shift is still held, so a position event from the partner line would come back into
      // limitLineMoved and push the first line on again.
      const kr::PlotEventDetach hold(surface_.OnLimitLine2PositionChange);
      limit->SetLine2Position(limit->Line2Position() + moved);
    } else {
      const kr::PlotEventDetach hold(surface_.OnLimitLine1PositionChange);
      limit->SetLine1Position(limit->Line1Position() + moved);
    }
  }
  // Read back after the partner line has moved, so the next event measures from where both lines
  // now are.
  draggedLines_ = {limit->Line1Position(), limit->Line2Position()};
  TimerLimitLineMoved->stop();
  TimerLimitLineMoved->setInterval(kLimitMovedMs);
  TimerLimitLineMoved->start();
}

void PlotPointerTool::TimerLimitLineMovedTimer() {
  TimerLimitLineMoved->stop();
  if (!OnChannelLimitMoved)
    return;
  // Each channel with points hears of the limit moved last; if two limits move within the wait,
  // just the later one is reported.
  for (TFormPlotChannel* channel : window_.Channels)
    if (channel && !channel->Model.PlotData.Y.empty())
      OnChannelLimitMoved(*channel, MovedLimit, MovedLimitPosition);
}

void PlotPointerTool::PlotResize() {
  const TFFTControlSettings* controls = window_.PlotContext.FFTControls;
  // The timer starts only when an initialised window shows a spectrum with harmonic labels
  // switched on. The controls pointer may be null, hence the test before it is read.
  if (window_.Initialised && PlotTypeOf(window_.PlotType).Spectrum() && controls && controls->DisplayHarmonicLabels) {
    TimerUpdateHarmonicLines->stop();
    TimerUpdateHarmonicLines->setInterval(kHarmonicLinesMs);
    TimerUpdateHarmonicLines->start();
  }
}

void PlotPointerTool::TimerUpdateHarmonicLinesTimer() {
  TimerUpdateHarmonicLines->stop();
  for (TFormPlotChannel* channel : window_.Channels) {
    if (channel == nullptr)
      continue;
    channel->UpdateHarmonicMarkers();
    channel->UpdateIMDMarkers();
  }
}
