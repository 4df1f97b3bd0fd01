#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/readouts/TFormPlotReadoutsPanel.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// The busy cursor for the life of the object.
class BusyCursor {
public:
  BusyCursor() { UiServices::Current().SetOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { UiServices::Current().RestoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

bool isFFTMode(int mode) { return mode == 2 || mode == 6; }

// Hands a zoom slider's key presses to the window before the slider sees
// them.
class SliderKeys : public QObject {
public:
  using Handler = std::function<bool(QObject*, int&, Qt::KeyboardModifiers)>;
  SliderKeys(QObject* parent, Handler handler) : QObject(parent), handler_(std::move(handler)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress)
      return false;
    auto* press = static_cast<QKeyEvent*>(event);
    int key = press->key();
    return handler_(watched, key, press->modifiers());
  }

private:
  Handler handler_;
};

} // namespace

QAction* TFormPlot::modeAction(int mode) const {
  QAction* const byMode[] = {nullptr,   ActionTimeDomain, ActionFFT,     ActionHistogram,
                             ActionINL, ActionDNL,        Action2ToneFFT};
  return mode >= 1 && mode <= 6 ? byMode[mode] : nullptr;
}

void TFormPlot::checkPlotTypeAction() {
  for (int mode = 1; mode <= 6; ++mode) {
    QAction* action = modeAction(mode);
    const QSignalBlocker quiet(action);
    action->setChecked(mode == PlotType);
  }
}

void TFormPlot::ActionTimeDomainExecute() { ExecuteModeAction(1); }
void TFormPlot::ActionFFTExecute() { ExecuteModeAction(2); }
void TFormPlot::ActionHistogramExecute() { ExecuteModeAction(3); }
void TFormPlot::ActionINLExecute() { ExecuteModeAction(4); }
void TFormPlot::ActionDNLExecute() { ExecuteModeAction(5); }
void TFormPlot::Action2ToneFFTExecute() { ExecuteModeAction(6); }

void TFormPlot::ExecuteModeAction(int mode) {
  if (isFFTMode(mode)) {
    if (PlotType == mode) {
      if (Logger)
        Logger->Info(mode == 2 ? "Plot already in FFT mode" : "Plot already in 2-tone FFT mode");
      checkPlotTypeAction();
      return;
    }
    if (Logger)
      Logger->Info("Plot not in FFT mode, setting FFT mode");
  }
  for (int each = 1; each <= 6; ++each) {
    QAction* action = modeAction(each);
    const QSignalBlocker quiet(action);
    action->setChecked(each == mode);
  }
  if (!isFFTMode(mode))
    for (TFormPlotChannel* channel : Channels)
      if (channel) {
        channel->HarmonicMarks.SetShown(false);
        channel->IMDMarks.SetShown(false);
        channel->ACPRBands.SetShown(false);
        channel->NoiseLines.SetShown(false);
      }
  ActionYFullScale->setEnabled(mode == 1 || mode == 3);
  SetFFTActions(isFFTMode(mode));
  Plot->BeginUpdate();
  SetPlotType(mode);
  if (mode >= 3 && mode <= 5 && TypeViews[static_cast<std::size_t>(mode)].FirstUse) {
    TypeViews[static_cast<std::size_t>(mode)].FirstUse = false;
    ActionXAxisZoomToFitExecute();
  }
  setModeLabelFormats(mode);
  Plot->EndUpdate();
}

void TFormPlot::setModeLabelFormats(int mode) {
  using F = kr::PlotLabelFormat;
  using S = kr::PlotPrecisionStyle;
  kr::PlotAxis& x = Plot->XAxis();
  kr::PlotAxis& y = Plot->YAxis();
  if (isFFTMode(mode)) {
    const bool frequency = PlotContext.FFTControls == nullptr || PlotContext.FFTControls->XAxisFrequency;
    x.SetLabelFormat(frequency ? F::Prefix : F::Thousands, 3, S::SignificantDigits);
    y.SetLabelFormat(F::Value, 0, S::FixedDecimalPoints);
    return;
  }
  x.SetLabelFormat(F::Thousands, 0, S::SignificantDigits);
  y.SetLabelFormat(F::Thousands, mode == 4 || mode == 5 ? 2 : 0, S::SignificantDigits);
}

void TFormPlot::SetPlotType(int plotType) {
  const TMethodLog log(Logger, "SetPlotType");
  const BusyCursor busy;
  if (plotType == PlotType || plotType < 1 || plotType > 6)
    return;
  TPlotTypeView& old = TypeViews[static_cast<std::size_t>(std::clamp(PlotType, 0, 6))];
  old.XAxisMin = Plot->XAxis().Min();
  old.XAxisSpan = Plot->XAxis().Span();
  old.YAxisMin = Plot->YAxis().Min();
  old.YAxisSpan = Plot->YAxis().Span();
  // A view kept while no channel held data fits no data: the mode is fitted
  // again when it is next entered, as on its first entry.
  const bool hasData = std::any_of(Channels.begin(), Channels.end(), [](const TFormPlotChannel* channel) {
    return channel && !channel->RawData.Y.empty();
  });
  if (!hasData)
    old.FirstUse = true;
  PlotType = plotType;
  PlotContext.PlotType = plotType;
  TPlotTypeView& entered = TypeViews[static_cast<std::size_t>(plotType)];
  Plot->BeginUpdate();
  Plot->XAxis().SetMinSpan(entered.XAxisMin, entered.XAxisSpan);
  Plot->YAxis().SetMinSpan(entered.YAxisMin, entered.YAxisSpan);
  const bool codeMode = plotType >= 3 && plotType <= 5;
  for (TFormPlotChannel* channel : Channels) {
    if (channel == nullptr)
      continue;
    // A spectrum is fitted once, by the first channel; the code modes keep
    // FirstUse for their action, which fits the X axis.
    if (entered.FirstUse) {
      entered.FirstUse = codeMode;
      channel->RescaleAxes = true;
    }
    channel->SetPlotType(plotType);
  }
  if (ReadoutsPanel)
    ReadoutsPanel->SetPlotType(plotType);
  Plot->EndUpdate();
}

void TFormPlot::SetPlotDataType() {
  ActionHistogram->setEnabled(true);
  ActionINL->setEnabled(true);
  ActionDNL->setEnabled(true);
  const bool histogramData = PlotInfo->DataType == 1;
  PlotType = histogramData ? 3 : 1;
  PlotContext.PlotType = PlotType;
  for (QAction* action : {ActionTimeDomain, ActionFFT, Action2ToneFFT})
    action->setEnabled(!histogramData);
  checkPlotTypeAction();
}

void TFormPlot::SetFFTActions(bool enable) {
  PopupMenuPlotFFTExclusionAreas->setEnabled(enable);
  PopupMenuPlotFFTInclusionAreas->setEnabled(enable);
  for (QAction* action : FFTAreaActions)
    action->setEnabled(enable);
  const bool allowed =
      enable && Environment.DataLink && Environment.DataLink->DataSource() == TChannelDataLink::dsHardware;
  emit AppSession.fftAveragingAllowed(allowed);
}

void TFormPlot::SetFFTAveraging(bool on) {
  if (Logger)
    Logger->InfoFmt("SetFFTAveraging, State = %s", on ? "true" : "false");
  FFTAveraging = on;
  if (ActiveChannel == nullptr)
    return;
  ActiveChannel->SetFFTAveraging(on);
  ActiveChannel->RecalcAndRedisplayPlot();
}

// A press in the data view of a plot with points starts a zoom box; the
// release goes back to selecting.
void TFormPlot::PlotMouseDownDataView(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  if (PlotPointCount > 0 && Plot->PointerMode() != kr::PlotPointerMode::ZoomBox)
    Plot->SetPointerMode(kr::PlotPointerMode::ZoomBox);
}

void TFormPlot::PlotMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  if (Plot->PointerMode() != kr::PlotPointerMode::Select)
    Plot->SetPointerMode(kr::PlotPointerMode::Select);
}

// The slider's own steps are off: the arrows step it here and the zoom
// follows once, 100 ms after the last key.
bool TFormPlot::VrSliderZoomAxisKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
  auto* slider = qobject_cast<QSlider*>(sender);
  if (slider == nullptr || (slider != VrSliderZoomXAxis && slider != VrSliderZoomYAxis))
    return false;
  KeyZoomSlider = slider;
  {
    const QSignalBlocker quiet(slider);
    if (key == Qt::Key_Left || key == Qt::Key_Up) {
      if (slider->value() > slider->minimum())
        slider->setValue(slider->value() - 1);
    } else if (key == Qt::Key_Right || key == Qt::Key_Down) {
      if (slider->value() < slider->maximum())
        slider->setValue(slider->value() + 1);
    } else {
      Plot->setFocus();
      PlotKeyDown(slider, key, shift);
    }
  }
  TimerSlider->stop();
  TimerSlider->setInterval(100);
  TimerSlider->start();
  return true;
}

void TFormPlot::TimerSliderTimer() {
  TimerSlider->stop();
  if (KeyZoomSlider == VrSliderZoomXAxis)
    VrSliderZoomXAxisChange();
  else if (KeyZoomSlider == VrSliderZoomYAxis)
    VrSliderZoomYAxisChange();
}

void TFormPlot::connectModeHandlers() {
  Plot->OnMouseDownDataView = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    PlotMouseDownDataView(button, shift, x, y);
  };
  Plot->OnMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    PlotMouseUp(button, shift, x, y);
  };
  Plot->OnKeyDown = [this](int key, Qt::KeyboardModifiers shift) {
    PlotKeyDown(Plot, key, shift);
    return key == 0;
  };
  TimerSlider = new QTimer(this);
  TimerSlider->setSingleShot(true);
  TimerSlider->setInterval(100);
  connect(TimerSlider, &QTimer::timeout, this, [this] { TimerSliderTimer(); });
  auto* keys = new SliderKeys(this, [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
    return VrSliderZoomAxisKeyDown(sender, key, shift);
  });
  VrSliderZoomXAxis->installEventFilter(keys);
  VrSliderZoomYAxis->installEventFilter(keys);
  for (int mode = 1; mode <= 6; ++mode)
    // On the toggle, not the click: a screen reader toggles without clicking.
    // A click on the pressed button releases it; the action presses it again.
    connect(modeAction(mode), &QAction::toggled, this, [this, mode] { ExecuteModeAction(mode); });
}
