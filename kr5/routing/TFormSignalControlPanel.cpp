/*
 * Builds the panel's commands and turns the user's clicks on them into session signals. Each
 * command is a QAction whose triggered signal leads to a method here or straight to an emit, so
 * the acquisition itself happens in whatever listens to the session. The acquire button has no
 * fixed command: its default action is swapped between acquire and stop as a run starts and ends.
 * Adding and removing plots passes through to the routing panel and then updates which acquire
 * commands can be used.
 */
#include "kr5/routing/TFormSignalControlPanel.h"

#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TSignalSourceState.h"
#include "kr5/routing/TFormRoutingPanel.h"
#include "kr5/routing/TFormRoutingUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFormSignalControlPanel::TFormSignalControlPanel(const TSignalSourceState& source, Session& session,
                                                 std::function<int()> enabledGenerators, QWidget* parent)
    : QWidget(parent), source_(source), session_(session), enabledGenerators_(std::move(enabledGenerators)) {
  Logger = ObtainModuleLogger("TFormSignalControlPanel", "Signal Control Panel Module", 0x595BA6);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(QStringLiteral("Signal Control Panel"));
  title->setObjectName(QStringLiteral("LabelTitle"));
  title->setStyleSheet(QStringLiteral("font-weight: bold"));
  layout->addWidget(title);

  auto* bar = new QToolBar;
  bar->setObjectName(QStringLiteral("AdvToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ActionAcquire = addAction(QStringLiteral("Acquire"), QStringLiteral("Acquire data from the current signal source"),
                            QStyle::SP_MediaPlay);
  // This action is not put on the bar below; it reaches the user when ActionAcquireExecute makes
  // it the acquire button's default action.
  ActionAcquireStop = addAction(QStringLiteral("Stop"), QStringLiteral("Stop acquiring data"), QStyle::SP_MediaStop);
  ActionContinuousAcquisition = addAction(QStringLiteral("Continuous Acquisition"),
                                          QStringLiteral("Continuous Acquisition"), QStyle::SP_BrowserReload);
  // Being checkable, the action flips its check mark before triggered is emitted, so the handler
  // reads the new state.
  ActionContinuousAcquisition->setCheckable(true);
  ActionLoadPlot = addAction(QStringLiteral("Load Plot"), QStringLiteral("Load an existing plot into a new window"),
                             QStyle::SP_DialogOpenButton);
  ActionNewTimeDomain = addAction(QStringLiteral("New Time Domain Plot"),
                                  QStringLiteral("Create a new time domain plot"), QStyle::SP_FileIcon);
  ActionNewHistogram = addAction(QStringLiteral("New Histogram Plot"), QStringLiteral("Create a new histogram plot"),
                                 QStyle::SP_FileDialogDetailedView);
  // Without a plot there is nothing to acquire into; AddPlot decides again when a row arrives.
  ActionAcquire->setEnabled(false);
  // Histogram plots are made from the main window.
  ActionNewHistogram->setEnabled(false);

  AdvGlowButtonAcquire = new QToolButton;
  // A tool button takes icon, enabled state and check mark from its default action and triggers it
  // when clicked, so replacing that action changes both the look and the effect of the button.
  AdvGlowButtonAcquire->setDefaultAction(ActionAcquire);
  AdvGlowButtonAcquireContinuous = new QToolButton;
  AdvGlowButtonAcquireContinuous->setDefaultAction(ActionContinuousAcquisition);
  bar->addWidget(AdvGlowButtonAcquire);
  bar->addWidget(AdvGlowButtonAcquireContinuous);
  bar->addAction(ActionLoadPlot);
  bar->addAction(ActionNewTimeDomain);
  bar->addAction(ActionNewHistogram);
  layout->addWidget(bar);

  RoutingPanel = new TFormRoutingPanel(source_);
  layout->addWidget(RoutingPanel, 1);

  // The triggered signal follows a user's activation, not setChecked(), so code may set the
  // continuous switch without starting a run.
  connect(ActionAcquire, &QAction::triggered, this, [this] { ActionAcquireExecute(); });
  connect(ActionAcquireStop, &QAction::triggered, this, [this] { ActionAcquireStopExecute(); });
  connect(ActionContinuousAcquisition, &QAction::triggered, this, [this] { ActionContinuousAcquisitionExecute(); });
  connect(ActionLoadPlot, &QAction::triggered, this, [this] { emit session_.loadPlotRequested(ActionLoadPlot); });
  connect(ActionNewTimeDomain, &QAction::triggered, this,
          [this] { emit session_.newTimeDomainRequested(ActionNewTimeDomain); });
  connect(ActionNewHistogram, &QAction::triggered, this,
          [this] { emit session_.newHistogramRequested(ActionNewHistogram); });
}

TFormSignalControlPanel::~TFormSignalControlPanel() { ReleaseModuleLogger(Logger); }

// Only makes the action, with the panel as its parent and so its owner; the constructor chooses
// where it is shown. The icon comes as an int and must be a QStyle::StandardPixmap value.
QAction* TFormSignalControlPanel::addAction(const QString& caption, const QString& hint, int icon) {
  auto* action = new QAction(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)), caption, this);
  action->setToolTip(hint);
  return action;
}

TFormRoutingUnit* TFormSignalControlPanel::AddPlot(TPlotInfo* plot) {
  const TMethodLog log(Logger, "AddPlot");
  TFormRoutingUnit* row = RoutingPanel->AddPlot(plot);
  // A source other than the signal generator is enough by itself. With ssSigGen the count decides:
  // 0 enabled generators leaves the commands disabled, 2 enables them. An empty enabledGenerators_
  // counts as none, and testing it first matters because calling an empty std::function throws.
  const bool enabled = source_.DataSource != ssSigGen || (enabledGenerators_ && enabledGenerators_() > 0);
  ActionAcquire->setEnabled(enabled);
  ActionContinuousAcquisition->setEnabled(enabled);
  return row;
}

void TFormSignalControlPanel::RemovePlot(TPlotInfo* plot) {
  const TMethodLog log(Logger, "RemovePlot");
  RoutingPanel->RemovePlot(plot);
  // Looked at after the removal, so taking one of two plots away leaves the command as it was and
  // taking the last one disables it.
  if (RoutingPanel->UnitList.empty())
    ActionAcquire->setEnabled(false);
}

void TFormSignalControlPanel::ActionAcquireExecute() {
  const TMethodLog log(Logger, "ActionAcquireExecute");
  // The swap comes before the request: should a listener run the acquisition to its end inside the
  // emit and call ShowAcquireCommand, swapping afterwards would leave the stop command on the
  // button. A single acquisition keeps the acquire command.
  if (AdvGlowButtonAcquireContinuous->isChecked())
    AdvGlowButtonAcquire->setDefaultAction(ActionAcquireStop);
  emit session_.acquireRequested(nullptr);
}

void TFormSignalControlPanel::ActionAcquireStopExecute() {
  const TMethodLog log(Logger, "ActionAcquireStopExecute");
  emit session_.acquireStopRequested(nullptr);
  // The button changes back at once, without waiting for a listener to report the end of the run;
  // a later call for the same run just sets the same action again.
  ShowAcquireCommand();
}

void TFormSignalControlPanel::ShowAcquireCommand() {
  AdvGlowButtonAcquire->setDefaultAction(ActionAcquire);
  ActionContinuousAcquisition->setEnabled(true);
}

// Both signals go out on switching off as well as on: the first carries the new state, the second
// asks for it to be acted on.
void TFormSignalControlPanel::ActionContinuousAcquisitionExecute() {
  const TMethodLog log(Logger, "ActionContinuousAcquisitionExecute");
  // The main window's continuous switch follows this one before it acts on it.
  emit session_.continuousModeRequested(ActionContinuousAcquisition->isChecked());
  emit session_.continuousAcquisitionRequested(nullptr);
}
