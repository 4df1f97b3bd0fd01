/*
 * Turns slider moves, scrolling, keys and commands into a minimum and a span for the plot's axes,
 * and brings the sliders, the scroll bar and the label precision back in step when the plot
 * changes them itself. GetRunningChannelValues collects the extent of the data, the rescale and
 * the fits derive the views from it, and the zoom tables translate between slider positions and
 * factors. Since either side can start a change, many updates hold the plot's events or block the
 * widget's signals, or one change would echo back as another.
 */
#include "kr5/plot/tools/PlotZoomTool.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/TChannelDataLink.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/plot/TPlotGridsPanel.h"
#include "kr5/plot/ZoomTables.h"
#include "kr5/plot/tools/PlotAppearanceTool.h"
#include "platform/plot/PlotEventDetach.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

// Hands a zoom slider's key presses to the tool before the slider sees them.
class SliderKeys : public QObject {
public:
  using Handler = std::function<bool(QObject*, int&, Qt::KeyboardModifiers)>;
  SliderKeys(QObject* parent, Handler handler) : QObject(parent), handler_(std::move(handler)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Everything but a key press goes on to the slider as usual.
    if (event->type() != QEvent::KeyPress)
      return false;
    auto* press = static_cast<QKeyEvent*>(event);
    // The handler gets a local copy of the key, so a change it makes to it ends here; its result
    // alone decides whether the slider still sees the press.
    int key = press->key();
    return handler_(watched, key, press->modifiers());
  }

private:
  Handler handler_;
};

// The commands of the zoom bar and the data view's menu, each enabled while
// the plot holds points.
constexpr std::initializer_list<const char*> kDataCommands{
    "ActionResetXAxisZoom", "ActionResetYAxisZoom", "ActionResetZoom", "ActionXAxisZoomToFit", "ActionYAxisZoomToFit"};

} // namespace

PlotZoomTool::PlotZoomTool(TFormPlot& window, kr::PlotSurface& surface, QWidget* parent) : PlotTool(window, surface) {
  // The tables come first because the slider handlers index them without checking their size, and
  // the surface is bound last because its handlers use the widgets of the bar.
  UpdateZoomTables();
  buildZoomBar(parent);
  bindSurface();
}

void PlotZoomTool::buildZoomBar(QWidget* parent) {
  AdvPanelControl = new QWidget(parent);
  AdvPanelControl->setObjectName(QStringLiteral("AdvPanelControl"));
  auto* bar = new QHBoxLayout(AdvPanelControl);
  bar->setContentsMargins(4, 2, 10, 2);
  auto makeSlider = [this](const char* name, const char* hint) {
    auto* slider = new QSlider(Qt::Horizontal, AdvPanelControl);
    slider->setObjectName(QString::fromUtf8(name));
    slider->setRange(0, 100);
    slider->setValue(1);
    // Zero steps keep the slider from stepping by itself, so that an arrow press is not counted a
    // second time beside VrSliderZoomAxisKeyDown.
    slider->setSingleStep(0);
    slider->setPageStep(0);
    slider->setEnabled(false);
    slider->setToolTip(QString::fromUtf8(hint));
    slider->setAccessibleName(slider->toolTip());
    slider->setMinimumWidth(80);
    return slider;
  };
  auto makeButton = [this](const char* command) {
    QAction* action = window_.Action(command);
    // The button follows its default action, so DataChanged enables both by enabling the action
    // alone.
    action->setEnabled(false);
    auto* button = new QToolButton(AdvPanelControl);
    button->setDefaultAction(action);
    button->setAccessibleName(action->toolTip());
    return button;
  };
  bar->addWidget(new QLabel(QStringLiteral("Y:"), AdvPanelControl));
  VrSliderZoomYAxis = makeSlider("VrSliderZoomYAxis", "Zoom Y axis");
  bar->addWidget(VrSliderZoomYAxis, 1);
  bar->addWidget(makeButton("ActionResetYAxisZoom"));
  bar->addWidget(makeButton("ActionYAxisZoomToFit"));
  bar->addWidget(new QLabel(QStringLiteral("X:"), AdvPanelControl));
  VrSliderZoomXAxis = makeSlider("VrSliderZoomXAxis", "Zoom X axis");
  bar->addWidget(VrSliderZoomXAxis, 1);
  bar->addWidget(makeButton("ActionResetXAxisZoom"));
  bar->addWidget(makeButton("ActionXAxisZoomToFit"));
  ScrollBarXAxis = new QScrollBar(Qt::Horizontal, AdvPanelControl);
  ScrollBarXAxis->setObjectName(QStringLiteral("ScrollBarXAxis"));
  ScrollBarXAxis->setAccessibleName(QStringLiteral("Scroll X axis"));
  ScrollBarXAxis->setToolTip(ScrollBarXAxis->accessibleName());
  ScrollBarXAxis->setEnabled(false);
  bar->addWidget(ScrollBarXAxis, 3);
  // Connected only now that the sliders have their first values and the scroll bar exists: an
  // earlier value change would run a handler that moves the axes and uses a scroll bar not yet
  // made.
  QObject::connect(VrSliderZoomXAxis, &QSlider::valueChanged, &scope_, [this] { VrSliderZoomXAxisChange(); });
  QObject::connect(VrSliderZoomYAxis, &QSlider::valueChanged, &scope_, [this] { VrSliderZoomYAxisChange(); });
  QObject::connect(ScrollBarXAxis, &QScrollBar::valueChanged, &scope_,
                   [this](int position) { ScrollBarXAxisScroll(position); });

  TimerSlider = new QTimer(&scope_);
  TimerSlider->setSingleShot(true);
  TimerSlider->setInterval(100);
  QObject::connect(TimerSlider, &QTimer::timeout, &scope_, [this] { TimerSliderTimer(); });
  // One filter serves both sliders; the sender tells the handler which of them has the key.
  auto* keys = new SliderKeys(&scope_, [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
    return VrSliderZoomAxisKeyDown(sender, key, shift);
  });
  VrSliderZoomXAxis->installEventFilter(keys);
  VrSliderZoomYAxis->installEventFilter(keys);
}

// The Y minimum has no handler, since the zoom bar has nothing that shows a vertical position.
void PlotZoomTool::bindSurface() {
  surface_.OnXAxisMinChange = [this](double xMin) { PlotXAxisMinChange(xMin); };
  surface_.OnXAxisSpanChange = [this](double span) { PlotXAxisSpanChange(span); };
  surface_.OnYAxisSpanChange = [this](double span) { PlotYAxisSpanChange(span); };
}

bool PlotZoomTool::spectrum() const { return PlotTypeOf(window_.PlotType).Spectrum(); }

void PlotZoomTool::MouseDown(const PlotPointerEvent&) {
  if (window_.PlotPointCount > 0 && surface_.PointerMode() != kr::PlotPointerMode::ZoomBox)
    surface_.SetPointerMode(kr::PlotPointerMode::ZoomBox);
}

void PlotZoomTool::MouseUp(const PlotPointerEvent&) {
  // Unlike the press, the release does not ask for points, so the pointer leaves the zoom box mode
  // even if the data went away during the drag.
  if (surface_.PointerMode() != kr::PlotPointerMode::Select)
    surface_.SetPointerMode(kr::PlotPointerMode::Select);
}

void PlotZoomTool::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  // The modifier is tested as a bit, so Ctrl together with Shift passes as well.
  if (!(shift & Qt::ControlModifier))
    return;
  if (key == Qt::Key_Z) {
    // The action's enabled state stands for the plot having points. The key is consumed even when
    // there is nothing to reset.
    if (window_.Action("ActionResetZoom")->isEnabled())
      ActionResetZoomExecute();
    key = 0;
  } else if (key == Qt::Key_Y) {
    // Not consumed: the window's own handling of the key goes on.
    if (window_.Action("ActionYFullScale")->isEnabled())
      ActionYFullScaleExecute();
  }
}

// The plot types stay to be chosen without data, so that a capture can go
// straight into the view asked for.
void PlotZoomTool::DataChanged(bool hasPoints) {
  for (const char* command : kDataCommands)
    window_.Action(command)->setEnabled(hasPoints);
  for (QWidget* control : std::initializer_list<QWidget*>{window_.Appearance().Grids->AdvEditXAxisSpan, ScrollBarXAxis,
                                                          VrSliderZoomXAxis, VrSliderZoomYAxis})
    control->setEnabled(hasPoints);
  // Full scale depends on the plot type as well as on points, so it stays out of kDataCommands and
  // is decided again in PlotTypeChanged.
  window_.Action("ActionYFullScale")->setEnabled(hasPoints && PlotTypeOf(window_.PlotType).FullScaleY());
}

// Full scale is a view of codes: time domain and histogram, once there are
// codes to view.
void PlotZoomTool::PlotTypeChanged(const PlotTypeRow& type) {
  window_.Action("ActionYFullScale")->setEnabled(window_.PlotPointCount > 0 && type.FullScaleY());
}

void PlotZoomTool::UpdateZoomTables() {
  const TMethodLog log(logger_, "UpdateZoomTables");
  YZoomTable = MakeZoomTable(YZoomSteps, 2.5, 0.02);
  XZoomTable = MakeZoomTable(XZoomSteps, 1.0, 0.005);
}

// Joins the extents of the channels that hold points: X from 0 to 99 in one and from 50 to 199 in
// another gives 0 to 199. The fits, the rescale and the scroll bar read the result from the
// fields, so it has to be refreshed before they run on new data.
void PlotZoomTool::GetRunningChannelValues() {
  const TMethodLog log(logger_, "GetRunningChannelValues");
  if (window_.PlotPointCount <= 0) {
    // An empty plot gets a range of 0 to 100 on both axes, so that later spans are positive.
    RunningXMin = RunningYMin = 0.0;
    RunningXMax = RunningYMax = 100.0;
    return;
  }
  // The limits start the wrong way round, so that the first channel with points replaces both of
  // them.
  RunningXMin = RunningYMin = 1e9;
  RunningXMax = RunningYMax = -1e9;
  for (const TFormPlotChannel* channel : window_.Channels) {
    if (channel == nullptr || channel->PlotChannel->Count() == 0)
      continue;
    const kr::PlotTrace& trace = *channel->PlotChannel;
    RunningXMin = std::min(RunningXMin, trace.DataMinX());
    RunningXMax = std::max(RunningXMax, trace.DataMaxX());
    RunningYMin = std::min(RunningYMin, trace.DataMinY());
    RunningYMax = std::max(RunningYMax, trace.DataMaxY());
  }
}

// The order matters: the rescale reads the extent collected first, and the scroll bar is worked
// out last because it depends on the span the rescale may have set.
void PlotZoomTool::ChannelDataChanged(TFormPlotChannel& channel) {
  GetRunningChannelValues();
  if (logger_) {
    logger_->InfoFmt("ForceRescalePlot: %s", channel.RescaleAxes ? "true" : "false");
    logger_->InfoFmt("RescalePlot: %s", window_.PlotInfo->RescaleRequested ? "true" : "false");
  }
  // A rescale reads the channel's first points, so an empty channel keeps its request until it has
  // some. The channel's own flag is cleared by the rescale, while the record's flag is only read
  // here.
  if ((channel.RescaleAxes || window_.PlotInfo->RescaleRequested) && channel.PlotChannel->Count() > 0)
    rescaleFor(channel);
  SetScrollBarParameters();
}

void PlotZoomTool::rescaleFor(TFormPlotChannel& channel) {
  channel.RescaleAxes = false;
  const kr::PlotTrace& trace = *channel.PlotChannel;
  // With a single point there is no second X to subtract, so the spacing is taken as 1.
  XIncrement = trace.Count() > 1 ? trace.X(1) - trace.X(0) : 1.0;
  if (logger_)
    logger_->InfoFmt("Changing XAxis->Min from %s to %s", QString::number(surface_.XAxis().Min()),
                     QString::number(RunningXMin));
  // The last sample gets a width of its own: X from 0 to 999 in steps of 1 makes 1000. A spectrum
  // starts with all of it, other types with a tenth, here 100.
  const double whole = RunningXMax - RunningXMin + XIncrement;
  const bool wholeRange = spectrum();
  const double span = wholeRange ? whole : whole * 0.1;
  {
    // Both events are held because DefaultXAxisSpan still belongs to the old view; the span
    // handler would divide by it and put the slider in the wrong place.
    const kr::PlotEventDetach holdMin(surface_.OnXAxisMinChange);
    const kr::PlotEventDetach holdSpan(surface_.OnXAxisSpanChange);
    surface_.XAxis().SetMinSpan(RunningXMin, span);
  }
  DefaultXAxisSpan = span;
  SetZoomSliderPosition(VrSliderZoomXAxis, wholeRange ? VrSliderZoomXAxis->minimum() : XSliderCentre);
  // The first view frames the data as Reset Y does, so that Reset Y comes
  // back to it; the fit's span stays the zoom reference.
  YAxisZoomToFit();
  // Reset Y needs the reference span the fit has just stored. Reset X then keeps the tenth for
  // sample data, but for other data it ends in the X fit, which replaces the span set above with
  // the bare extent.
  ActionResetYAxisZoomExecute();
  ActionResetXAxisZoomExecute();
}

void PlotZoomTool::SetXAxisZoomSliderPosition(double factor) {
  const TMethodLog log(logger_, "SetXAxisZoomSliderPosition");
  SetZoomSliderPosition(VrSliderZoomXAxis, ZoomSliderPositionFor(XZoomTable, factor));
}

void PlotZoomTool::SetYAxisZoomSliderPosition(double factor) {
  const TMethodLog log(logger_, "SetYAxisZoomSliderPosition");
  if (logger_) {
    logger_->InfoFmt("ZoomPercent: %s", QString::number(factor));
    logger_->InfoFmt("YAxisSliderZoomTableSize: %d", static_cast<int>(YZoomTable.size()));
  }
  SetZoomSliderPosition(VrSliderZoomYAxis, ZoomSliderPositionFor(YZoomTable, factor));
}

// Shows a zoom the axis already has, without causing one. The precision is taken from the axis, so
// callers set the span before they come here; a slider other than the Y slider counts as X.
void PlotZoomTool::SetZoomSliderPosition(QSlider* slider, int position) {
  {
    // Unblocked, the slider's signal would run its change handler and set the span again from the
    // table's nearest step.
    const QSignalBlocker hold(slider);
    slider->setValue(position);
  }
  if (slider == VrSliderZoomYAxis)
    SetYAxisPrecision(surface_.YAxis().Span());
  else
    SetXAxisPrecision(surface_.XAxis().Span());
}

void PlotZoomTool::VrSliderZoomXAxisChange() {
  const TMethodLog log(logger_, "VrSliderZoomXAxisChange");
  const int position = VrSliderZoomXAxis->value();
  if (logger_)
    logger_->InfoFmt("Slider Pos: %d", position);
  // The middle is read before the span changes, so that the zoom keeps the centre of the view in
  // place.
  const double middle = surface_.XAxis().Min() + surface_.XAxis().Span() / 2.0;
  const double factor = XZoomTable[static_cast<std::size_t>(std::clamp(position, 0, XZoomSteps - 1))];
  if (logger_)
    logger_->InfoFmt("XAxisZoomPercent: %f, DefaultXAxisSpan: %f", factor, DefaultXAxisSpan);
  const double span = factor * RunningXMax;
  {
    const kr::PlotEventDetach hold(surface_.OnXAxisSpanChange);
    surface_.XAxis().SetSpan(span);
  }
  // The scroll bar needs the new span for its page, so this follows the span change.
  SetScrollBarParameters();
  SetXAxisPrecision(span);
  // The start is kept at 0 or above, so near the left edge the centre shifts: a middle of 40 with
  // a span of 100 would start at -10 and starts at 0 instead. The minimum event is left attached
  // here, which lets it move the scroll bar along.
  surface_.XAxis().SetMin(std::max(0.0, middle - span / 2.0));
}

void PlotZoomTool::VrSliderZoomYAxisChange() {
  const TMethodLog log(logger_, "VrSliderZoomYAxisChange");
  const double middle = surface_.YAxis().Min() + surface_.YAxis().Span() / 2.0;
  YZoomFactor = YZoomTable[static_cast<std::size_t>(std::clamp(VrSliderZoomYAxis->value(), 0, YZoomSteps - 1))];
  // The factor applies to the reference span and not to the span in view, so repeated moves do not
  // add up. With a reference of 400, a factor of 0.5 gives 200; a view from 0 to 400 becomes 100
  // to 300.
  const double span = YZoomFactor * DefaultYAxisSpan;
  {
    const kr::PlotEventDetach hold(surface_.OnYAxisSpanChange);
    surface_.YAxis().SetSpan(span);
  }
  SetYAxisPrecision(span);
  // There is no floor at 0 as on the X axis, so the view may start at a negative value.
  surface_.YAxis().SetMin(middle - span / 2.0);
}

// Follows a span change made outside the held updates, such as one by the plot itself, and moves
// only the slider. Without a positive reference there is no ratio to form, and the slider stays
// where it is.
void PlotZoomTool::PlotXAxisSpanChange(double span) {
  if (DefaultXAxisSpan > 0.0)
    SetXAxisZoomSliderPosition(span / DefaultXAxisSpan);
}

void PlotZoomTool::PlotYAxisSpanChange(double span) {
  // A span beyond the reference counts as the reference: 1500 against 1000 gives 1.0 and not 1.5.
  if (DefaultYAxisSpan > 0.0)
    SetYAxisZoomSliderPosition(std::clamp(span / DefaultYAxisSpan, 0.0, 1.0));
}

// Frames the bare extent, so X from 0 to 999 gives a span of 999. If the data has no width, the
// axis keeps its view. DefaultXAxisSpan is left alone, so Reset X still returns to the earlier
// reference.
void PlotZoomTool::ActionXAxisZoomToFitExecute() {
  const TMethodLog log(logger_, "ActionXAxisZoomToFitExecute");
  GetRunningChannelValues();
  if (window_.PlotPointCount > 0 && RunningXMax > RunningXMin)
    setPlotXMinSpan(RunningXMin, RunningXMax - RunningXMin);
  SetZoomSliderPosition(VrSliderZoomXAxis, VrSliderZoomXAxis->minimum());
  SetScrollBarParameters();
}

void PlotZoomTool::ActionYAxisZoomToFitExecute() {
  const TMethodLog log(logger_, "ActionZoomToFitYAxisExecute");
  // The fit button fits the traces in every plot type; the converter's full
  // scale has its own command (Zoom Y Full Scale).
  GetRunningChannelValues();
  // The fit holds the span event, so the slider has to be placed by the next call.
  YAxisZoomToFit();
  SetYAxisZoomSliderPosition(YZoomFactor);
}

// Makes the current Y extent the reference that the slider's factors multiply. It does not refresh
// the extent or move the slider; both are left to the caller.
void PlotZoomTool::YAxisZoomToFit() {
  const TMethodLog log(logger_, "YAxisZoomToFit");
  // Flat data still needs a span above zero: a trace at 5 is shown from 5 to 5.1.
  const double span = std::max(RunningYMax - RunningYMin, 0.1);
  {
    const kr::PlotEventDetach hold(surface_.OnYAxisSpanChange);
    surface_.YAxis().SetMinSpan(RunningYMin, span);
  }
  DefaultYAxisSpan = span;
  YZoomFactor = 1.0;
}

void PlotZoomTool::ActionResetYAxisZoomExecute() {
  const TMethodLog log(logger_, "ActionResetYAxisZoomExecute");
  const double range = RunningYMax - RunningYMin;
  // Flat data has no extent to frame: the axis stays where it is.
  if (!(range > 0.0))
    return;
  // A tenth of the range is added at both ends: data from 0 to 1000 is shown from -100 to 1100, a
  // span of 1200 and a factor of 1.2. DefaultYAxisSpan stays at the value the fit stored.
  const double margin = 0.1 * range;
  const double span = range + 2.0 * margin;
  {
    const kr::PlotEventDetach hold(surface_.OnYAxisSpanChange);
    surface_.YAxis().SetMinSpan(RunningYMin - margin, span);
  }
  YZoomFactor = span / range;
  SetYAxisZoomSliderPosition(YZoomFactor);
}

// Sample data returns to the reference span around the present centre, so the user stays at the
// same place in the record. For other data the fit takes over and the centre is not used.
void PlotZoomTool::ActionResetXAxisZoomExecute() {
  const TMethodLog log(logger_, "ActionResetXAxisZoomExecute");
  const double middle = surface_.XAxis().Min() + surface_.XAxis().Span() / 2.0;
  {
    const kr::PlotEventDetach hold(surface_.OnXAxisSpanChange);
    surface_.XAxis().SetSpan(DefaultXAxisSpan);
  }
  if (PlotTypeOf(window_.PlotType).Data != PlotDataKind::Samples) {
    ActionXAxisZoomToFitExecute();
  } else {
    surface_.XAxis().SetMin(std::max(0.0, middle - DefaultXAxisSpan / 2.0));
    SetZoomSliderPosition(VrSliderZoomXAxis, XSliderCentre);
  }
  // The range goes before the position, because a scroll bar clamps its value to its range. The
  // fit holds the minimum event, so the thumb is placed here.
  SetScrollBarParameters();
  SetScrollBarXAxis(surface_.XAxis().Min());
}

void PlotZoomTool::ActionResetZoomExecute() {
  const TMethodLog log(logger_, "ActionResetZoomExecute");
  if (window_.PlotPointCount <= 0)
    return;
  // Each fit collects the extent itself, so the two do not depend on each other's order.
  ActionXAxisZoomToFitExecute();
  ActionYAxisZoomToFitExecute();
}

void PlotZoomTool::ActionYFullScaleExecute() {
  const TMethodLog log(logger_, "ActionYFullScaleExecute");
  ZoomYAxisToFullScale();
}

void PlotZoomTool::ZoomYAxisToFullScale() {
  const TMethodLog log(logger_, "ZoomYAxisToFullScale");
  TChannelDataLink* link = window_.Environment.DataLink;
  if (window_.ActiveChannel == nullptr || PlotTypeOf(window_.PlotType).Data != PlotDataKind::Samples || link == nullptr)
    return;
  // The width gives the range of codes: 12 bits show 0 to 4096. A width outside 1 to 62 leaves the
  // axis untouched.
  const int bits = link->GetSampleWidth();
  if (bits <= 0 || bits > 62)
    return;
  {
    const kr::PlotEventDetach hold(surface_.OnYAxisSpanChange);
    surface_.YAxis().SetMinSpan(0.0, std::ldexp(1.0, bits));
  }
  SetZoomSliderPosition(VrSliderZoomYAxis, 27);
}

// Gives a frequency axis more decimals the narrower the view is, so that neighbouring labels stay
// distinct: a span of 5e6 gets 4, one of 500 gets 8. The limits are exclusive, so exactly 1e6 gets
// 5. Other X axes show whole numbers.
void PlotZoomTool::SetXAxisPrecision(double span) {
  int precision = 0;
  if (spectrum() && window_.PlotContext.FFTControls->XAxisFrequency)
    precision = span > 1e7 ? 3 : span > 1e6 ? 4 : span > 1e5 ? 5 : span > 1e4 ? 6 : span > 1e3 ? 7 : 8;
  kr::PlotAxis& axis = surface_.XAxis();
  axis.SetLabelFormat(axis.LabelFormat(), precision, axis.PrecisionStyle());
}

void PlotZoomTool::SetYAxisPrecision(double span) {
  // A spectrum's span of 120 gets no decimals, one of 5 gets 1 and one of 0.5 gets 2.
  const int precision = spectrum() ? (span > 10.0 ? 0 : span > 1.0 ? 1 : 2) : 0;
  kr::PlotAxis& axis = surface_.YAxis();
  axis.SetLabelFormat(axis.LabelFormat(), precision, axis.PrecisionStyle());
}

void PlotZoomTool::SetScrollBarParameters() {
  // The previous range goes in as an argument, so the fields must not be cleared before the call.
  ScrollRange =
      XScrollRange::For(window_.PlotPointCount > 0, RunningXMin, RunningXMax, surface_.XAxis().Span(), ScrollRange);
  // A new range can clamp the bar's value, and the signal of that would scroll the plot. With a
  // range of 0 to 1000 and a page of 100 the positions run from 0 to 900; a page larger than the
  // range leaves the minimum as the single position.
  const QSignalBlocker hold(ScrollBarXAxis);
  // The bar's positions run to the start of its last page.
  ScrollBarXAxis->setRange(ScrollRange.Minimum,
                           std::max(ScrollRange.Minimum, ScrollRange.Maximum - ScrollRange.PageSize));
  ScrollBarXAxis->setPageStep(std::max(ScrollRange.PageSize, 1));
  ScrollBarXAxis->setSingleStep(ScrollRange.PageStep);
}

void PlotZoomTool::SetScrollBarXAxis(double xMin) {
  // Blocked, so that placing the thumb does not come back as a scroll and set the axis again from
  // a whole-number position.
  const QSignalBlocker hold(ScrollBarXAxis);
  ScrollBarXAxis->setValue(XScrollRange::PositionFor(xMin));
}

// Sets both values in one step with both events held, so the caller has to bring the slider and
// the scroll bar up to date.
void PlotZoomTool::setPlotXMinSpan(double xMin, double xSpan) {
  const kr::PlotEventDetach holdMin(surface_.OnXAxisMinChange);
  const kr::PlotEventDetach holdSpan(surface_.OnXAxisSpanChange);
  surface_.XAxis().SetMinSpan(xMin, xSpan);
}

void PlotZoomTool::ScrollBarXAxisScroll(int position) {
  const TMethodLog log(logger_, "ScrollBarXAxisScroll");
  if (logger_) {
    logger_->InfoFmt("ScrollPos: %d", position);
    logger_->InfoFmt("Bar Min: %d, Bar Max: %d, Bar Page: %d", ScrollRange.Minimum, ScrollRange.Maximum,
                     ScrollRange.PageSize);
  }
  // The position only has a meaning within the range last given to the bar, so ScrollRange must
  // not change without SetScrollBarParameters.
  const double xMin = ScrollRange.XMinAt(position, RunningXMin, RunningXMax, surface_.XAxis().Span());
  if (logger_)
    logger_->InfoFmt("XAxis->Min: %f", xMin);
  // The plot's own minimum event would move the bar back under the thumb.
  const kr::PlotEventDetach hold(surface_.OnXAxisMinChange);
  surface_.XAxis().SetMin(xMin);
}

void PlotZoomTool::PlotXAxisMinChange(double xMin) {
  // The range comes first, or a position beyond the old range would be clamped.
  SetScrollBarParameters();
  SetScrollBarXAxis(xMin);
}

void PlotZoomTool::AdvEditXAxisSpanExit() {
  const TMethodLog log(logger_, "AdvEditXAxisSpanExit");
  QLineEdit& edit = *window_.Appearance().Grids->AdvEditXAxisSpan;
  bool ok = false;
  // Read and written back in the same locale, so the decimal sign the field shows is one it
  // accepts. Text that is no number changes nothing.
  const double value = QLocale().toDouble(edit.text(), &ok);
  if (!ok)
    return;
  // A smaller entry is raised to the least view: 5 becomes 20, while a spectrum may go down to 1.
  double span = std::max(value, spectrum() ? 1.0 : 20.0);
  // At most the end of the data: the end of the view alone would never let
  // a view that starts at 0 grow.
  span = std::min(span, std::max(surface_.XAxis().Max(), RunningXMax));
  double increment = 0.0;
  for (const TFormPlotChannel* channel : window_.Channels)
    if (channel && channel->PlotChannel->Count() > 1)
      increment = std::max(increment, channel->PlotChannel->X(1) - channel->PlotChannel->X(0));
  // Without two points there is no increment to count in: one X unit a sample.
  if (!(increment > 0.0))
    increment = 1.0;
  // The count becomes X units here: 200 at a spacing of 0.5 gives 100. The reference is stored
  // before the axis is set because the span event is left attached and divides by it; in this
  // order the ratio comes out as 1.
  DefaultXAxisSpan = span * increment;
  surface_.XAxis().SetSpan(DefaultXAxisSpan);
  edit.setText(QLocale().toString(DefaultXAxisSpan, 'g', 12));
  if (surface_.XAxis().Min() < 0.0)
    surface_.XAxis().SetMin(0.0);
  SetScrollBarParameters();
}

// The slider's own steps are off: the arrows step it here and the zoom
// follows once, 100 ms after the last key.
bool PlotZoomTool::VrSliderZoomAxisKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
  auto* slider = qobject_cast<QSlider*>(sender);
  if (slider == nullptr || (slider != VrSliderZoomXAxis && slider != VrSliderZoomYAxis))
    return false;
  // Remembered for the timer, whose timeout carries no sender of its own.
  KeyZoomSlider = slider;
  {
    // The thumb moves at once, but its signal is blocked so that the axis waits for the timer.
    const QSignalBlocker quiet(slider);
    if (key == Qt::Key_Left || key == Qt::Key_Up) {
      if (slider->value() > slider->minimum())
        slider->setValue(slider->value() - 1);
    } else if (key == Qt::Key_Right || key == Qt::Key_Down) {
      if (slider->value() < slider->maximum())
        slider->setValue(slider->value() + 1);
    } else {
      // Other keys belong to the plot: the focus goes back to it, and the window handles this
      // press.
      surface_.setFocus();
      window_.PlotKeyDown(slider, key, shift);
    }
  }
  // Each press starts the wait anew, so a held key costs one redraw instead of many: presses at 0,
  // 30 and 60 ms zoom at about 160 ms.
  TimerSlider->stop();
  TimerSlider->setInterval(100);
  TimerSlider->start();
  return true;
}

void PlotZoomTool::TimerSliderTimer() {
  TimerSlider->stop();
  // The handler is called directly because the signals that would have run it were blocked during
  // the key presses.
  if (KeyZoomSlider == VrSliderZoomXAxis)
    VrSliderZoomXAxisChange();
  else if (KeyZoomSlider == VrSliderZoomYAxis)
    VrSliderZoomYAxisChange();
}
