#include "kr5/shell/forms/MainAcquisition.h"

#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/routing/TFormSignalControlPanel.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/forms/TMainHardware.h"
#include "kr5/shell/panels/TFormSigSrcPanel.h"
#include "kr5/siggen/TFormSigGenPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QToolButton>

#include <utility>

namespace {

int dataSource() { return Data && Data->DataLink ? Data->DataLink->DataSource : ssSigGen; }

int enabledGeneratorCount() {
  return Data && Data->SigGenInfo->Panel ? Data->SigGenInfo->Panel->GetEnabledSGCount() : 0;
}

void pumpOnce() { UiServices::Current().ProcessEvents(); }

void signalSourceStart(bool singleShot) {
  if (Data->SigSrcPanel)
    Data->SigSrcPanel->Start(singleShot);
}

void signalSourceStop() {
  if (Data->SigSrcPanel)
    Data->SigSrcPanel->Stop();
}

} // namespace

MainAcquisition::MainAcquisition(const CommandBar& commands, QToolButton& acquireButton, TMainHardware& hardware,
                                 Session& session, std::function<bool()> averagingAllowed, TMyCodeSiteObject* logger,
                                 QObject* parent)
    : QObject(parent), acquire_(*commands.action("Acquire")), stop_(*commands.action("AcquireStop")),
      continuous_(*commands.action("ContinuousAcquisition")), average_(*commands.action("FFTAverage")),
      acquireButton_(acquireButton), hardware_(hardware), session_(session),
      averagingAllowed_(std::move(averagingAllowed)), logger_(logger) {
  connect(&session_, &Session::acquireRequested, this, &MainAcquisition::Acquire);
  connect(&session_, &Session::acquireStopRequested, this, &MainAcquisition::Stop);
  connect(&session_, &Session::continuousAcquisitionRequested, this, &MainAcquisition::ContinuousChanged);
  connect(&session_, &Session::continuousModeRequested, this, &MainAcquisition::SetContinuousMode);
  connect(&session_, &Session::fftAveragingRequested, this, &MainAcquisition::SetFFTAveraging);
  // A continuous capture that ends on its own, or an error logged while one
  // runs, releases the acquire buttons.
  connect(&session_, &Session::continuousCaptureEnded, this, &MainAcquisition::continuousCaptureEnded);
  connect(&session_, &Session::errorLogged, this, &MainAcquisition::continuousCaptureEnded);
  connect(&session_, &Session::signalSourceChanged, this, &MainAcquisition::sourceChanged);
  // With the generators as source, Acquire follows the rows switched on;
  // continuous acquisition stays as it was.
  connect(&session_, &Session::generatorEnableChanged, this, [this] {
    if (dataSource() == ssSigGen)
      setAcquireEnabled(acquireOffered());
  });
}

bool MainAcquisition::Continuous() const { return continuous_.isChecked(); }

bool MainAcquisition::acquireOffered() const {
  return !Data->PlotList.empty() && (dataSource() != ssSigGen || enabledGeneratorCount() > 0);
}

void MainAcquisition::UpdateActions(bool continuousForHardwareOnly) {
  const bool acquire = acquireOffered();
  setAcquireEnabled(acquire);
  setContinuousEnabled(continuousForHardwareOnly ? !Data->PlotList.empty() && dataSource() == ssADC : acquire);
}

// The signal control panel's commands are the same commands as the window's.
void MainAcquisition::setAcquireEnabled(bool enabled) {
  for (QAction* action : {&acquire_, Data->SignalControlPanel ? Data->SignalControlPanel->ActionAcquire : nullptr})
    if (action)
      action->setEnabled(enabled);
}

void MainAcquisition::setContinuousEnabled(bool enabled) {
  for (QAction* action :
       {&continuous_, Data->SignalControlPanel ? Data->SignalControlPanel->ActionContinuousAcquisition : nullptr})
    if (action)
      action->setEnabled(enabled);
}

void MainAcquisition::Acquire() {
  const TMethodLog log(logger_, "ActionAcquireExecute");
  if (Continuous()) {
    // The stop command's caption ("Load") shows nowhere: the button is
    // named by what it does.
    CommandBar::putOnButton(acquireButton_, &stop_, stop_.statusTip());
    pumpOnce();
    if (dataSource() == ssSigGen) {
      // Blocks of the generators, one after another, until the stop.
      AcquiringContinuously = enabledGeneratorCount() > 0;
      while (AcquiringContinuously) {
        signalSourceStart(false);
        pumpOnce();
      }
    } else {
      signalSourceStart(false);
    }
    return;
  }
  const TSetCursor busy;
  signalSourceStart(true);
  // The single block arrives through the message loop, and the capture ends
  // itself once it has been sent on.
  if (hardware_.Capturing()) {
    QEventLoop ended;
    connect(&session_, &Session::captureEnded, &ended, &QEventLoop::quit);
    ended.exec();
  }
  signalSourceStop();
}

void MainAcquisition::Stop() {
  const TMethodLog log(logger_, "ActionAcquireStopExecute");
  AcquiringContinuously = false;
  signalSourceStop();
  CommandBar::putOnButton(acquireButton_, &acquire_);
  continuous_.setEnabled(true);
  if (Data->SignalControlPanel)
    Data->SignalControlPanel->ShowAcquireCommand();
}

void MainAcquisition::ContinuousChanged() {
  const TMethodLog log(logger_, "ActionContinuousAcquisitionExecute");
  if (Continuous())
    Acquire();
  else
    Stop();
}

void MainAcquisition::SetFFTAveraging(bool on) {
  for (TPlotInfo* info : Data->PlotList)
    info->Plot->SetFFTAveraging(on);
  CommandBar::setCheckedQuietly(average_, on);
  if (Data->ADCPanel && Data->ADCPanel->HTMLCheckBoxFFTAveraging->isChecked() != on)
    Data->ADCPanel->HTMLCheckBoxFFTAveraging->setChecked(on);
}

void MainAcquisition::SetContinuousMode(bool down) { CommandBar::setCheckedQuietly(continuous_, down); }

void MainAcquisition::StopForClose() {
  AcquiringContinuously = false;
  hardware_.StopCapture();
  CommandBar::setCheckedQuietly(continuous_, false);
}

// The acquisition's stop action joins here; until then the capture is
// stopped, the generator loop ends and the continuous-acquisition button is
// released.
void MainAcquisition::continuousCaptureEnded() {
  hardware_.StopCapture();
  AcquiringContinuously = false;
  CommandBar::setCheckedQuietly(continuous_, false);
  CommandBar::putOnButton(acquireButton_, &acquire_);
}

void MainAcquisition::sourceChanged(int source) {
  if (source == ssSigGen) {
    // Choosing the generators offers Acquire with a row switched on, and no
    // continuous acquisition: that comes back with a stop or a closed plot.
    setAcquireEnabled(acquireOffered());
    setContinuousEnabled(false);
    // Averaging is a matter of the hardware's blocks.
    SetFFTAveraging(false);
    average_.setEnabled(false);
    if (Data->ADCPanel)
      Data->ADCPanel->HTMLCheckBoxFFTAveraging->setEnabled(false);
  }
  if (source != ssADC)
    return;
  if (Data->DataLink)
    Data->DataLink->DataSource = ssADC;
  CommandBar::setCheckedQuietly(continuous_, false);
  // Averaging is offered only where it makes sense: an FFT or two-tone FFT
  // plot is active.
  average_.setEnabled(averagingAllowed_ && averagingAllowed_());
  SetFFTAveraging(false);
  if (!Data->PlotList.empty()) {
    acquire_.setEnabled(true);
    continuous_.setEnabled(true);
  }
}
