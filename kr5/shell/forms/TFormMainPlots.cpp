/*
 * Keeps the plots of the main window: each plot is a record (TPlotInfo) in Data->PlotList, tied by
 * docks_ to the dock that holds its window. ActiveControl is the active dock; focus changes and
 * mouse presses move it, and the signal's routing follows it. CreateNewPlot and
 * PlotDestroyedCallback keep the list, the map, the routing rows and the Acquire commands in step,
 * and closePlots takes it all down. The acquire commands start and stop the signal source, with
 * AcquiringContinuously as the flag by which a stop ends the running loop.
 */
#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/Exception.h"
#include "kr5/core/Session.h"
#include "kr5/core/TDataFileKeys.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/TFormOpenPlotDialog.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/routing/TFormRoutingPanel.h"
#include "kr5/routing/TFormRoutingUnit.h"
#include "kr5/routing/TFormSignalControlPanel.h"
#include "kr5/shell/NewPlotWindow.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/commands/CommandBar.h"
#include "kr5/shell/forms/TDockingSite.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/panels/TFormSigSrcPanel.h"
#include "kr5/siggen/TFormSigGenPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

constexpr int PlotResizeDelay = 150; // ms after the last height change

// Without a data module or data link the generators count as the source.
int dataSource() { return Data && Data->DataLink ? Data->DataLink->DataSource : ssSigGen; }

// Zero without a generator panel, which keeps Acquire disabled while the generators are the
// source.
int enabledGeneratorCount() {
  return Data && Data->SigGenInfo->Panel ? Data->SigGenInfo->Panel->GetEnabledSGCount() : 0;
}

bool takesText(const QWidget* widget) {
  return widget->inherits("QLineEdit") || widget->inherits("QAbstractSpinBox") || widget->inherits("QTextEdit") ||
         widget->inherits("QPlainTextEdit");
}

void pumpOnce() { UiServices::Current().ProcessEvents(); }

} // namespace

// Needs the session and ActionLoadPlot to exist already, as both are connected here. closePlots
// undoes the connections to the application and the session, and the event filter.
void TFormMain::createPlotActions() {
  TimerPlotResize = new QTimer(this);
  TimerPlotResize->setSingleShot(true);
  connect(TimerPlotResize, &QTimer::timeout, this, &TFormMain::TimerPlotResizeTimer);
  // The docking site's active window follows the focus and the mouse; the
  // window previews every key press of its controls.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // When the focus leaves the program, now is null, no dock is found and the active plot stays
    // as it is.
    if (QDockWidget* dock = dockAround(now); dock && dock != ActiveControl)
      aqDockingManagerActiveControlChange(dock);
  });
  qApp->installEventFilter(this);
  const Session* session = Data->AppSession;
  connect(session, &Session::continuousModeRequested, this, &TFormMain::SetContinuousDataMode);
  connect(session, &Session::continuousAcquisitionRequested, this, &TFormMain::ActionContinuousAcquisitionExecute);
  connect(session, &Session::newHistogramRequested, this, &TFormMain::ActionNewHistogramExecute);
  connect(session, &Session::newTimeDomainRequested, this, &TFormMain::ActionNewTimeDomainExecute);
  connect(session, &Session::acquireRequested, this, &TFormMain::ActionAcquireExecute);
  connect(session, &Session::acquireStopRequested, this, &TFormMain::ActionAcquireStopExecute);
  connect(session, &Session::plotDestroyed, this, &TFormMain::PlotDestroyedCallback);
  connect(session, &Session::loadPlotRequested, ActionLoadPlot, &QAction::trigger);
  // With the generators as source, Acquire follows the rows switched on.
  connect(session, &Session::generatorEnableChanged, this, [this] {
    if (dataSource() == ssSigGen)
      updateAcquireActions(false);
  });
}

// Climbs from the object itself through its parents. A dock that is not in docks_ is passed over
// and the climb goes on, so only plot docks are returned; a null object gives null.
QDockWidget* TFormMain::dockAround(QObject* object) const {
  for (; object != nullptr; object = object->parent())
    if (auto* dock = qobject_cast<QDockWidget*>(object))
      for (const auto& [info, known] : docks_)
        if (known == dock)
          return dock;
  return nullptr;
}

QDockWidget* TFormMain::DockOf(const TPlotInfo* plot) const {
  const auto found = docks_.find(plot);
  return found == docks_.end() ? nullptr : found->second;
}

// plotDataType is 0 for a time domain plot and 1 for a histogram, as the two New commands pass it.
// The result is null only when a plot file was given and could not be loaded.
TPlotInfo* TFormMain::CreateNewPlot(int plotDataType, const QString& plotFile) {
  const TMethodLog log(Logger, "CreateNewPlot");
  const TSetCursor busy;
  auto* info = new TPlotInfo;
  info->ChannelCount = 4;
  info->DataType = plotDataType;
  TFormPlot* plot = CreateNewPlotWindow(info, plotDataType == 1 ? 3 : 1);
  info->Plot = plot;
  // Loading comes before the dock and the list entry, so a failure has just the window and the
  // record to undo. The notification is switched off first, or the window's destructor would
  // report a plot that was never listed.
  if (!plotFile.isEmpty() && !plot->Load(plotFile)) {
    plot->NotifyPlotDestroyed = false;
    delete plot;
    delete info;
    UiServices::Current().MessageBox(QStringLiteral("Error loading the specified plot, data file missing or damaged."),
                                     QString(), UiServices::mkError, UiServices::mbOK);
    return nullptr;
  }
  // setWidget makes the dock the window's parent: from here on deleting the dock deletes the plot
  // window with it.
  auto* dock = new QDockWidget(plot->windowTitle(), aqDockingSite);
  dock->setObjectName(plot->DockingKey());
  dock->setWidget(plot);
  connect(plot, &QWidget::windowTitleChanged, dock, &QDockWidget::setWindowTitle);
  // The plot's own close: it no longer tells its end from its destructor.
  connect(plot, &TFormPlot::closeRequested, this, [this, info] {
    // The request comes from the plot itself, so its deletion waits until the plot's own code has
    // returned. By then another request may have removed the plot; DockOf only compares the
    // pointer and does not read the record, so it can answer for one that is gone.
    QTimer::singleShot(0, this, [this, info] {
      if (DockOf(info) == nullptr)
        return;
      info->Plot->NotifyPlotDestroyed = false;
      PlotDestroyedCallback(info);
    });
  });
  docks_[info] = dock;
  aqDockingSite->DockWindow(dock);
  // Installed after the site's, so it runs first: a click on the caption
  // activates the plot even where the site keeps it from dragging.
  dock->installEventFilter(this);
  dock->show();
  // The list entry and ActiveControl must be set before the routing and the Acquire update below,
  // which find the plot through them.
  Data->PlotList.push_back(info);
  ActiveControl = dock;
  if (Data->SignalControlPanel)
    info->RoutingUnit = Data->SignalControlPanel->AddPlot(info);
  // The new plot is already in the list, so a size of 1 means it is the first. Without a routing
  // row it is linked directly.
  if (Data->PlotList.size() == 1) {
    // The first plot becomes the destination at its row's channel.
    if (auto* row = dynamic_cast<TFormRoutingUnit*>(info->RoutingUnit))
      row->SetEnabled(true);
    else
      routeTo(info);
  } else {
    SizePlotsEqually();
    MakeActivePlotRoutingTarget(true);
  }
  // A new plot enables the continuous command for the hardware source only; with the generators it
  // waits for a later update that passes false.
  updateAcquireActions(true);
  emit Data->AppSession->plotCreated(info);
  emit Data->AppSession->activePlotChanged(info);
  return info;
}

// Removes a plot from the list, the routing, the map and the screen, then frees its record. A plot
// that is not in the list is only logged, so a second report of the same end deletes nothing
// twice.
void TFormMain::PlotDestroyedCallback(TPlotInfo* plot) {
  const TMethodLog log(Logger, "PlotDestroyedCallback");
  std::vector<TPlotInfo*>& list = Data->PlotList;
  const auto found = std::find(list.begin(), list.end(), plot);
  const bool known = found != list.end();
  if (known) {
    list.erase(found);
    if (Data->SignalControlPanel)
      Data->SignalControlPanel->RemovePlot(plot);
    // Looked up before the map entry is erased; afterwards DockOf would return null and the dock
    // would stay.
    QDockWidget* dock = DockOf(plot);
    docks_.erase(plot);
    if (ActiveControl == dock)
      ActiveControl = nullptr;
    // From the plot window's destructor the window has already left its
    // dock and still reads its record: the record goes a moment later.
    const bool windowGoing = plot->Plot == nullptr || plot->Plot->parentWidget() == nullptr;
    if (dock) {
      dock->hide();
      delete dock;
    }
    // The application is the timer's context, not this window, so the record is still freed if the
    // main window goes first.
    if (windowGoing)
      QTimer::singleShot(0, qApp, [plot] { delete plot; });
    else
      delete plot;
  }
  // Done after the removal, so the end of the last plot disables both commands.
  updateAcquireActions(false);
  if (list.size() > 1)
    SizePlotsEqually();
  if (!known && Logger)
    Logger->Error("Couldn't find plot in PlotList");
}

// Both commands need a plot. With one plot and the generators as source, no row switched on
// disables both; two rows enable Acquire, and continuous too if the argument is false. With ssADC
// as source both are enabled whatever the argument.
void TFormMain::updateAcquireActions(bool continuousForHardwareOnly) {
  const bool plots = !Data->PlotList.empty();
  const bool acquire = plots && (dataSource() != ssSigGen || enabledGeneratorCount() > 0);
  const bool continuous = plots && (continuousForHardwareOnly ? dataSource() == ssADC : acquire);
  // The signal control panel's commands are the same commands as the window's.
  for (QAction* action : {ActionAcquire, Data->SignalControlPanel ? Data->SignalControlPanel->ActionAcquire : nullptr})
    if (action)
      action->setEnabled(acquire);
  for (QAction* action : {ActionContinuousAcquisition,
                          Data->SignalControlPanel ? Data->SignalControlPanel->ActionContinuousAcquisition : nullptr})
    if (action)
      action->setEnabled(continuous);
}

// Finds the plot from its dock by searching the list; null when no dock is active or the active
// one belongs to no listed plot.
TPlotInfo* TFormMain::GetActivePlot() const {
  if (ActiveControl == nullptr)
    return nullptr;
  for (TPlotInfo* info : Data->PlotList)
    if (DockOf(info) == ActiveControl)
      return info;
  return nullptr;
}

// The plot becomes the destination of the signal: its active channel (the
// first when none is active) takes the data link's blocks.
void TFormMain::routeTo(TPlotInfo* plot) {
  TFormPlot* window = plot->Plot;
  // Connect counts channels from 1: an active channel at index 2 is passed as 3, and no active
  // channel leaves 1.
  int channel = 1;
  const auto active = std::find(window->Channels.begin(), window->Channels.end(), window->GetActiveChannel());
  if (active != window->Channels.end())
    channel = static_cast<int>(active - window->Channels.begin()) + 1;
  window->Connect(channel);
}

void TFormMain::MakeActivePlotRoutingTarget(bool deselectOthers) {
  const TMethodLog log(Logger, "MakeActivePlotRoutingTarget");
  // Without an active dock the present destination is kept.
  if (ActiveControl == nullptr)
    return;
  // With a routing panel the work ends in this branch, and deselectOthers has no effect.
  if (Data->RoutingPanel) {
    // Through the rows, so the routing panel shows the destination. A plot
    // that already is the destination keeps the channel the user chose.
    TPlotInfo* active = GetActivePlot();
    const auto* row = active ? dynamic_cast<TFormRoutingUnit*>(active->RoutingUnit) : nullptr;
    if (row == nullptr || !row->RouteEnabled)
      Data->RoutingPanel->SelectPlot(active);
    return;
  }
  // The others leave the data link first, so only the destination is linked.
  if (deselectOthers)
    for (TPlotInfo* info : Data->PlotList)
      if (DockOf(info) != ActiveControl)
        info->Plot->Disconnect();
  if (TPlotInfo* active = GetActivePlot())
    routeTo(active);
}

// ActiveControl is set first because both steps after it look up the plot through it. The callers
// skip a dock that is already active, so clicking about in one plot does not announce it again.
void TFormMain::aqDockingManagerActiveControlChange(QDockWidget* control) {
  ActiveControl = control;
  MakeActivePlotRoutingTarget(true);
  emit Data->AppSession->activePlotChanged(GetActivePlot());
}

void TFormMain::ClearAllPlots() {
  const TMethodLog log(Logger, "ClearAllPlots");
  for (TPlotInfo* info : Data->PlotList)
    info->Plot->ClearPlot();
}

// Hidden and floating docks take no height in the site and are left out of the division.
void TFormMain::SizePlotsEqually() {
  QList<QDockWidget*> docks;
  for (TPlotInfo* info : Data->PlotList)
    if (QDockWidget* dock = DockOf(info); dock && dock->isVisible() && !dock->isFloating())
      docks.append(dock);
  if (docks.isEmpty())
    return;
  const int splitter =
      aqDockingSite->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, aqDockingSite);
  const int n = static_cast<int>(docks.size());
  // n docks have n - 1 separators between them. With a height of 620, three docks and separators
  // of 4, each gets (620 - 8) / 3 = 204. The lower limit of 1 covers a site too small for its
  // separators, where the result would be zero or negative.
  const int height = std::max(1, (aqDockingSite->height() - (n - 1) * splitter) / n);
  aqDockingSite->resizeDocks(docks, QList<int>(n, height), Qt::Vertical);
}

void TFormMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  const int height = event->size().height();
  // The first event gives the starting height and resizes nothing.
  if (rememberedHeight_ < 0) {
    rememberedHeight_ = height;
    return;
  }
  // Starting a running timer restarts it, so dragging the border leads to one resizing after the
  // last change, not one per event. Until the timer exists a new height is not remembered, and a
  // later event still sees it as a change.
  if (height != rememberedHeight_ && TimerPlotResize) {
    rememberedHeight_ = height;
    TimerPlotResize->start(PlotResizeDelay);
  }
}

void TFormMain::TimerPlotResizeTimer() {
  TimerPlotResize->stop();
  SizePlotsEqually();
}

// Brings the plots, the command and the capture panel's check box to the same state, whichever of
// them the change came from. The check box is set only when it differs, so a change that began
// there is not repeated.
void TFormMain::SetFFTAveraging(bool on) {
  for (TPlotInfo* info : Data->PlotList)
    info->Plot->SetFFTAveraging(on);
  CommandBar::setCheckedQuietly(*ActionFFTAverage, on);
  if (Data->ADCPanel && Data->ADCPanel->HTMLCheckBoxFFTAveraging->isChecked() != on)
    Data->ADCPanel->HTMLCheckBoxFFTAveraging->setChecked(on);
}

// Changes the check mark only; acquisition is started or stopped by
// ActionContinuousAcquisitionExecute, which reads that mark.
void TFormMain::SetContinuousDataMode(bool down) { CommandBar::setCheckedQuietly(*ActionContinuousAcquisition, down); }

void TFormMain::ActionNewTimeDomainExecute(QObject*) { CreateNewPlot(0); }

void TFormMain::ActionNewHistogramExecute(QObject*) { CreateNewPlot(1); }

void TFormMain::ActionLoadExecute(QObject*) {
  const TMethodLog log(Logger, "ActionLoadExecute");
  TPlotEnvironment folders;
  folders.PlotPath = Data->PlotPath;
  folders.ChannelPath = Data->ChannelPath;
  folders.DataFolder = Data->DataPath;
  TFormOpenPlotDialog dialog(nullptr, folders);
  const bool opened = UiServices::Current().ShowModal(dialog) == QDialog::Accepted;
  // Kept before the result is looked at, so the folder the user browsed to is remembered even
  // after a cancel.
  Data->SetPlotPath(dialog.PlotPath());
  if (!opened)
    return;
  // A plot of hardware histograms lists histogram channel files.
  QStringList channels;
  GetDataItem(dialog.SelectedPlotFile, QString::fromLatin1(TDataFileKeys::PlotChannelFileNamesKey), channels);
  // The plot type must be known before the plot is created, so it is read from the channel file
  // names. Joining them with line feeds lets one search cover the whole list without a match
  // running from one name into the next.
  const bool histogram =
      channels.join(QLatin1Char('\n'))
          .contains(QString::fromLatin1(TDataFileKeys::HardwareHistogramDataExtension), Qt::CaseInsensitive);
  CreateNewPlot(histogram ? 1 : 0, dialog.SelectedPlotFile);
}

void TFormMain::ActionImportExecute(QObject*) {
  const TMethodLog log(Logger, "ActionImportExecute");
  // A plot is empty when none of its channels holds samples. That is also true of a plot without
  // channels, hence the check before front() below.
  const auto empty = [](const TPlotInfo* info) {
    return info->Plot && std::all_of(info->Plot->Channels.begin(), info->Plot->Channels.end(),
                                     [](const TFormPlotChannel* channel) { return channel->RawData.Y.empty(); });
  };
  // The first empty plot is reused; a new one is made only when every plot holds data.
  const auto found = std::find_if(Data->PlotList.begin(), Data->PlotList.end(), empty);
  TPlotInfo* info = found != Data->PlotList.end() ? *found : CreateNewPlot(0);
  if (info && info->Plot && !info->Plot->Channels.empty())
    info->Plot->Channels.front()->ActionImportDataExecute();
}

void TFormMain::signalSourceStart(bool singleShot) {
  if (Data->SigSrcPanel)
    Data->SigSrcPanel->Start(singleShot);
}

void TFormMain::signalSourceStop() {
  if (Data->SigSrcPanel)
    Data->SigSrcPanel->Stop();
}

// The continuous button picks the mode: checked, acquisition goes on until the stop command;
// unchecked, one block is taken and the call returns when its capture has ended.
void TFormMain::ActionAcquireExecute(QObject*) {
  const TMethodLog log(Logger, "ActionAcquireExecute");
  if (AdvGlowButtonAcquireContinuous->isChecked()) {
    // The button turns into Stop before the first block, and the events are processed once so that
    // the change shows.
    CommandBar::putOnButton(*AdvGlowButtonAcquire, ActionAcquireStop);
    pumpOnce();
    if (dataSource() == ssSigGen) {
      // Blocks of the generators, one after another, until the stop.
      AcquiringContinuously = enabledGeneratorCount() > 0;
      // The stop command is handled inside pumpOnce, where it clears the flag; without that call
      // the loop could not end. With no generator switched on the loop is not entered.
      while (AcquiringContinuously) {
        signalSourceStart(false);
        pumpOnce();
      }
    } else {
      // Other sources are started once and the call returns at once; the stop comes later from
      // ActionAcquireStopExecute.
      signalSourceStart(false);
    }
    return;
  }
  const TSetCursor busy;
  signalSourceStart(true);
  // The single block arrives through the message loop, and the capture ends
  // itself once it has been sent on.
  if (hardware_->Capturing()) {
    // Entered only while a capture runs: if it had ended already, captureEnded would not come and
    // the local loop would wait on. Events are still handled meanwhile, so the window stays alive.
    QEventLoop ended;
    connect(Data->AppSession, &Session::captureEnded, &ended, &QEventLoop::quit);
    ended.exec();
  }
  signalSourceStop();
}

void TFormMain::ActionAcquireStopExecute(QObject*) {
  const TMethodLog log(Logger, "ActionAcquireStopExecute");
  // This may run inside the loop of ActionAcquireExecute, which goes on after the return; with the
  // flag cleared it starts no further block.
  AcquiringContinuously = false;
  signalSourceStop();
  CommandBar::putOnButton(*AdvGlowButtonAcquire, ActionAcquire);
  ActionContinuousAcquisition->setEnabled(true);
  if (Data->SignalControlPanel)
    Data->SignalControlPanel->ShowAcquireCommand();
}

void TFormMain::ActionContinuousAcquisitionExecute(QObject* sender) {
  const TMethodLog log(Logger, "ActionContinuousAcquisitionExecute");
  // The check mark already shows the wanted state: set means start, cleared means stop.
  if (ActionContinuousAcquisition->isChecked())
    ActionAcquireExecute(sender);
  else
    ActionAcquireStopExecute(sender);
}

void TFormMain::ActionFFTAverageExecute(QObject*) { SetFFTAveraging(ActionFFTAverage->isChecked()); }

// Takes the plots down for the end of the window. The focus connection and the event filter go
// first, because deleting docks moves the focus and would make a plot active again halfway
// through.
void TFormMain::closePlots() {
  disconnect(qApp, nullptr, this, nullptr);
  qApp->removeEventFilter(this);
  // The list is emptied before the loop, so code that runs during the deletions finds no
  // half-removed plots in it.
  for (TPlotInfo* info : std::exchange(Data->PlotList, {})) {
    // Silences the window's destructor, which would otherwise report a plot this loop is already
    // removing.
    info->Plot->NotifyPlotDestroyed = false;
    // The routing rows point at the record: they let go of it first.
    if (Data->SignalControlPanel)
      Data->SignalControlPanel->RemovePlot(info);
    // The dock takes the plot window with it, and that window still reads its record while it
    // ends, so the record is deleted after it.
    delete DockOf(info);
    delete info;
  }
  docks_.clear();
  ActiveControl = nullptr;
  disconnect(Data->AppSession, nullptr, this, nullptr);
}

bool TFormMain::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  DisplayKeystrokeHelp(false);
  const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
  // The modifiers are tested from the fullest combination down; placed after the Shift test this
  // block would never be reached. It returns false, so the key also goes on to the control.
  if ((shift & all) == all) {
    if (key == Qt::Key_R && Data->Persistence)
      Data->Persistence->ReadIniFile();
    else if (key == Qt::Key_W && Data->Persistence)
      Data->Persistence->WriteIniFile();
    else if (key == Qt::Key_Y && Logger)
      Logger->Error("Test Error Message");
    else if (key == Qt::Key_Z)
      throw Exception("Test Exception");
    return false;
  }
  if (shift & Qt::ShiftModifier) {
    // Depending on the keyboard layout Shift and this key arrive as a question mark or as a slash,
    // so both open the help.
    if (key == Qt::Key_Question || key == Qt::Key_Slash)
      ActionKeyboardShortcutsExecute();
    return false;
  }
  if (shift & Qt::AltModifier) {
    switch (key) {
    case Qt::Key_C:
      if (Logger)
        Logger->Info("Alt-C");
      QuickCapture(false, "Alt-C");
      return true;
    case Qt::Key_K:
      QuickCapture(true, "Alt-K");
      return true;
    case Qt::Key_L:
      QuickLoad();
      return true;
    case Qt::Key_E:
      SizePlotsEqually();
      return true;
    case Qt::Key_P:
      MainMenuPlots->popup(mapToGlobal(QPoint(0, 0)));
      return true;
    case Qt::Key_U:
      MainMenuUtility->popup(mapToGlobal(QPoint(0, 0)));
      return true;
    default:
      return false;
    }
  }
  // Ctrl combinations are left to the control and the window's shortcuts.
  if (shift & Qt::ControlModifier)
    return false;
  const bool arrow = key >= Qt::Key_Left && key <= Qt::Key_Down;
  const bool digit = key >= Qt::Key_0 && key <= Qt::Key_4;
  // Plain arrows and the digits 0 to 4 stay with the plot's control; the rest is consumed, so 3
  // passes and 7 does not.
  return !arrow && !digit;
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
  case QEvent::Close:
    // A plot's dock closed by its caption button closes the plot.
    if (auto* dock = qobject_cast<QDockWidget*>(watched)) {
      for (const auto& [info, known] : docks_)
        if (known == dock) {
          // An accepted close would hide the dock while its plot lived on. The event is refused
          // and the plot's own close command queued, so the plot is removed after this event has
          // been dealt with.
          event->ignore();
          QMetaObject::invokeMethod(info->Plot->Action("ActionClosePlot"), &QAction::trigger, Qt::QueuedConnection);
          return true;
        }
    }
    break;
  case QEvent::MouseButtonPress:
    // The press is only observed: it goes on to the control, so the click that activates a plot
    // also does its usual work.
    if (QDockWidget* dock = dockAround(watched); dock && dock != ActiveControl)
      aqDockingManagerActiveControlChange(dock);
    break;
  case QEvent::KeyPress: {
    // Each key once, at the control that has the focus, and only in this
    // window: plain keys are taken from the plots only, never from an edit
    // field, where they are typing.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget != QApplication::focusWidget() || widget->window() != this)
      break;
    const auto* press = static_cast<QKeyEvent*>(event);
    const bool plain = (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == 0;
    // Keys with Ctrl, Alt or Shift pass this test from anywhere in the window, so Alt+E works from
    // an edit field while a plain E is typed into it.
    if (plain && (!aqDockingSite->isAncestorOf(widget) || takesText(widget)))
      break;
    return keyDownShowingErrors(press->key(), press->modifiers());
  }
  default:
    break;
  }
  return QMainWindow::eventFilter(watched, event);
}
