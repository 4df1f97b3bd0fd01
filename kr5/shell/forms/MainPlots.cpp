/*
 * Keeps three things in step for each plot: its record in the data module's PlotList, its dock in
 * docks_ and its row in the signal control panel. CreateNewPlot fills them and PlotDestroyed takes
 * them apart again, while CloseAll does so for all plots at once. Focus changes and mouse presses
 * anywhere in the application are traced to the dock around them, which becomes active_ and passes
 * the signal's routing to its plot. The dock owns the plot window as its widget, so deleting the
 * dock deletes the window, whereas the record is freed by hand.
 */
#include "kr5/shell/forms/MainPlots.h"

#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/DataFileItems.h"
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
#include "kr5/shell/TData.h"
#include "kr5/shell/forms/TDockingSite.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
constexpr int PlotResizeDelay = 150; // ms after the last height change
} // namespace

MainPlots::MainPlots(TDockingSite& site, Session& session, TMyCodeSiteObject* logger)
    : QObject(&site), site_(site), session_(session), logger_(logger), resizeTimer_(new QTimer(this)) {
  // Single shot, so that one burst of height changes ends in one layout.
  resizeTimer_->setSingleShot(true);
  connect(resizeTimer_, &QTimer::timeout, this, &MainPlots::SizeEqually);
  // The docking site's active window follows the focus and the mouse.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // When the application loses the focus, now is null and no dock is found, so the last active
    // plot stays active. Moves of the focus within the active dock are left out, since they would
    // only route again.
    if (QDockWidget* dock = dockAround(now); dock && dock != active_)
      ActivateDock(dock);
  });
  // On the application object the filter sees the events of every widget, so a click deep inside a
  // plot counts as well.
  qApp->installEventFilter(this);
  connect(&session_, &Session::newHistogramRequested, this, [this] { CreateNewPlot(1); });
  connect(&session_, &Session::newTimeDomainRequested, this, [this] { CreateNewPlot(0); });
  connect(&session_, &Session::loadPlotRequested, this, &MainPlots::Load);
  connect(&session_, &Session::plotDestroyed, this, &MainPlots::PlotDestroyed);
  connect(&session_, &Session::plotsClearRequested, this, &MainPlots::ClearAll);
  connect(&session_, &Session::activePlotRoutingRequested, this, [this] { MakeActivePlotRoutingTarget(true); });
}

// Climbs the parent chain from the object itself. A dock that is not in docks_, such as one
// holding something other than a plot, does not end the search: the climb goes on to its parents.
QDockWidget* MainPlots::dockAround(QObject* object) const {
  for (; object != nullptr; object = object->parent())
    if (auto* dock = qobject_cast<QDockWidget*>(object))
      for (const auto& [info, known] : docks_)
        if (known == dock)
          return dock;
  return nullptr;
}

QDockWidget* MainPlots::DockOf(const TPlotInfo* plot) const {
  const auto found = docks_.find(plot);
  return found == docks_.end() ? nullptr : found->second;
}

TPlotInfo* MainPlots::CreateNewPlot(int plotDataType, const QString& plotFile) {
  const TMethodLog log(logger_, "CreateNewPlot");
  const TSetCursor busy;
  auto* info = new TPlotInfo;
  info->ChannelCount = 4;
  info->DataType = plotDataType;
  TFormPlot* plot = CreateNewPlotWindow(info, plotDataType == 1 ? 3 : 1);
  info->Plot = plot;
  // The file is loaded before the window gets a dock, a list entry or a row, so a failure has only
  // the window and its record to undo. Clearing NotifyPlotDestroyed keeps that deletion from being
  // reported as the end of a listed plot.
  if (!plotFile.isEmpty() && !plot->Load(plotFile)) {
    plot->NotifyPlotDestroyed = false;
    delete plot;
    delete info;
    UiServices::Current().MessageBox(QStringLiteral("Error loading the specified plot, data file missing or damaged."),
                                     QString(), UiServices::mkError, UiServices::mbOK);
    return nullptr;
  }
  auto* dock = new QDockWidget(plot->windowTitle(), &site_);
  dock->setObjectName(plot->DockingKey());
  dock->setWidget(plot);
  connect(plot, &QWidget::windowTitleChanged, dock, &QDockWidget::setWindowTitle);
  // The plot's own close: it no longer tells its end from its destructor.
  connect(plot, &TFormPlot::closeRequested, this, [this, info] {
    // The request comes from a signal of the plot itself, so the deletion waits for the event loop
    // instead of destroying the sender during its own call. By then the plot may have gone another
    // way, which the missing dock shows.
    QTimer::singleShot(0, this, [this, info] {
      if (DockOf(info) == nullptr)
        return;
      info->Plot->NotifyPlotDestroyed = false;
      PlotDestroyed(info);
    });
  });
  docks_[info] = dock;
  site_.DockWindow(dock);
  // Installed after the site's, so it runs first: a click on the caption
  // activates the plot even where the site keeps it from dragging.
  dock->installEventFilter(this);
  dock->show();
  Data->PlotList.push_back(info);
  // Set before the routing below, which works on the active dock.
  active_ = dock;
  if (Data->SignalControlPanel)
    info->RoutingUnit = Data->SignalControlPanel->AddPlot(info);
  if (Data->PlotList.size() == 1) {
    // The first plot becomes the destination at its row's channel.
    if (auto* row = dynamic_cast<TFormRoutingUnit*>(info->RoutingUnit))
      row->SetEnabled(true);
    else
      RouteTo(info);
  } else {
    SizeEqually();
    MakeActivePlotRoutingTarget(true);
  }
  emit listChanged(true);
  emit session_.plotCreated(info);
  return info;
}

// Callers that end a plot whose window still stands clear NotifyPlotDestroyed first, because the
// window is deleted in here and its destructor must not report the same plot again.
void MainPlots::PlotDestroyed(TPlotInfo* plot) {
  const TMethodLog log(logger_, "PlotDestroyedCallback");
  std::vector<TPlotInfo*>& list = Data->PlotList;
  const auto found = std::find(list.begin(), list.end(), plot);
  const bool known = found != list.end();
  if (known) {
    list.erase(found);
    if (Data->SignalControlPanel)
      Data->SignalControlPanel->RemovePlot(plot);
    QDockWidget* dock = DockOf(plot);
    // The dock leaves docks_ and active_ before it is hidden and deleted: the focus may move
    // meanwhile, and the focus handler must not find the dying dock or have its new choice
    // overwritten.
    docks_.erase(plot);
    if (active_ == dock)
      active_ = nullptr;
    // From the plot window's destructor the window has already left its
    // dock and still reads its record: the record goes a moment later.
    const bool windowGoing = plot->Plot == nullptr || plot->Plot->parentWidget() == nullptr;
    if (dock) {
      dock->hide();
      delete dock;
    }
    // The application is the timer's context, not this object, so the record is still freed if
    // this object goes first.
    if (windowGoing)
      QTimer::singleShot(0, qApp, [plot] { delete plot; });
    else
      delete plot;
  }
  emit listChanged(false);
  if (list.size() > 1)
    SizeEqually();
  if (!known && logger_)
    logger_->Error("Couldn't find plot in PlotList");
}

TPlotInfo* MainPlots::GetActivePlot() const {
  // Without this check a record that has no dock would match, as DockOf gives null for it too.
  if (active_ == nullptr)
    return nullptr;
  for (TPlotInfo* info : Data->PlotList)
    if (DockOf(info) == active_)
      return info;
  return nullptr;
}

// Connect takes a channel number counted from 1: with the third of four channels active, the index
// is 2 and the channel 3. No active channel leaves 1.
void MainPlots::RouteTo(TPlotInfo* plot) {
  TFormPlot* window = plot->Plot;
  int channel = 1;
  const auto active = std::find(window->Channels.begin(), window->Channels.end(), window->GetActiveChannel());
  if (active != window->Channels.end())
    channel = static_cast<int>(active - window->Channels.begin()) + 1;
  window->Connect(channel);
}

// With a routing panel the rows decide, and deselectOthers plays no part; it counts only on the
// direct way below.
void MainPlots::MakeActivePlotRoutingTarget(bool deselectOthers) {
  const TMethodLog log(logger_, "MakeActivePlotRoutingTarget");
  if (active_ == nullptr)
    return;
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
      if (DockOf(info) != active_)
        info->Plot->Disconnect();
  if (TPlotInfo* active = GetActivePlot())
    RouteTo(active);
}

void MainPlots::ActivateDock(QDockWidget* dock) {
  active_ = dock;
  MakeActivePlotRoutingTarget(true);
}

void MainPlots::ClearAll() {
  const TMethodLog log(logger_, "ClearAllPlots");
  for (TPlotInfo* info : Data->PlotList)
    info->Plot->ClearPlot();
}

// Hidden and floating docks take no room in the site and are left out. The separators between the
// docks are subtracted first: three docks in a height of 620 with separators of 10 get (620 - 20)
// / 3 = 200 each. The lower limit of 1 keeps a very small site from giving zero or negative
// heights.
void MainPlots::SizeEqually() {
  QList<QDockWidget*> docks;
  for (TPlotInfo* info : Data->PlotList)
    if (QDockWidget* dock = DockOf(info); dock && dock->isVisible() && !dock->isFloating())
      docks.append(dock);
  if (docks.isEmpty())
    return;
  const int splitter = site_.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &site_);
  const int n = static_cast<int>(docks.size());
  const int height = std::max(1, (site_.height() - (n - 1) * splitter) / n);
  site_.resizeDocks(docks, QList<int>(n, height), Qt::Vertical);
}

// Starting a running timer begins its delay anew, so a window dragged with a change every 20 ms is
// laid out once, 150 ms after the last change.
void MainPlots::HeightChanged() { resizeTimer_->start(PlotResizeDelay); }

void MainPlots::HideFloating() {
  for (const auto& [info, dock] : docks_)
    if (dock->isFloating())
      dock->hide();
}

void MainPlots::Load() {
  const TMethodLog log(logger_, "ActionLoadExecute");
  TPlotEnvironment folders;
  folders.PlotPath = Data->PlotPath;
  folders.ChannelPath = Data->ChannelPath;
  folders.DataFolder = Data->DataPath;
  TFormOpenPlotDialog dialog(nullptr, folders);
  const bool opened = UiServices::Current().ShowModal(dialog) == QDialog::Accepted;
  // The folder chosen in the dialog is kept even when the dialog was cancelled.
  Data->SetPlotPath(dialog.PlotPath());
  if (!opened)
    return;
  // A plot of hardware histograms lists histogram channel files.
  QStringList channels;
  GetDataItem(dialog.SelectedPlotFile, QString::fromLatin1(TDataFileKeys::PlotChannelFileNamesKey), channels);
  // One histogram channel file is enough to make the whole plot a histogram. The line break
  // between the names keeps the extension from matching across the end of one name and the start
  // of the next.
  const bool histogram =
      channels.join(QLatin1Char('\n'))
          .contains(QString::fromLatin1(TDataFileKeys::HardwareHistogramDataExtension), Qt::CaseInsensitive);
  CreateNewPlot(histogram ? 1 : 0, dialog.SelectedPlotFile);
}

void MainPlots::Import() {
  const TMethodLog log(logger_, "ActionImportExecute");
  // A plot without channels counts as empty too, since all_of holds for an empty range; the check
  // further down then returns before a channel is used.
  const auto empty = [](const TPlotInfo* info) {
    return info->Plot && std::all_of(info->Plot->Channels.begin(), info->Plot->Channels.end(),
                                     [](const TFormPlotChannel* channel) { return channel->RawData.Y.empty(); });
  };
  const auto found = std::find_if(Data->PlotList.begin(), Data->PlotList.end(), empty);
  const bool made = found == Data->PlotList.end();
  TPlotInfo* info = made ? CreateNewPlot(0) : *found;
  if (!info || !info->Plot || info->Plot->Channels.empty())
    return;
  info->Plot->Channels.front()->ActionImportDataExecute();
  // A plot made only to take the import goes again when nothing came in
  // (the user cancelled, or the file held no samples).
  if (made && empty(info)) {
    // The window is still in its dock, so PlotDestroyed deletes it; its destructor must stay
    // silent.
    info->Plot->NotifyPlotDestroyed = false;
    PlotDestroyed(info);
  }
}

void MainPlots::CloseAll() {
  // Later calls return at once. The first one cuts the focus signal, the event filter and the
  // session's requests before deleting, so nothing calls back into half-removed plots.
  if (std::exchange(closed_, true))
    return;
  disconnect(qApp, nullptr, this, nullptr);
  qApp->removeEventFilter(this);
  disconnect(&session_, nullptr, this, nullptr);
  if (!Data)
    return;
  // PlotList is emptied before the first deletion, so code that runs during the loop finds no
  // record about to be freed.
  for (TPlotInfo* info : std::exchange(Data->PlotList, {})) {
    info->Plot->NotifyPlotDestroyed = false;
    // The routing rows point at the record: they let go of it first.
    if (Data->SignalControlPanel)
      Data->SignalControlPanel->RemovePlot(info);
    delete DockOf(info);
    delete info;
  }
  docks_.clear();
  active_ = nullptr;
}

bool MainPlots::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close) {
    // A plot's dock closed by its caption button closes the plot.
    if (auto* dock = qobject_cast<QDockWidget*>(watched))
      for (const auto& [info, known] : docks_)
        if (known == dock) {
          // The dock's own close would merely hide it. The event is swallowed and the plot's close
          // action is queued instead, so the plot does not go while its dock is still handling the
          // event.
          event->ignore();
          QMetaObject::invokeMethod(info->Plot->Action("ActionClosePlot"), &QAction::trigger, Qt::QueuedConnection);
          return true;
        }
  } else if (event->type() == QEvent::MouseButtonPress) {
    // The press is only observed: it goes on to the base class and reaches the widget clicked.
    if (QDockWidget* dock = dockAround(watched); dock && dock != active_)
      ActivateDock(dock);
  }
  return QObject::eventFilter(watched, event);
}
