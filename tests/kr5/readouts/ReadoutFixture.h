#pragma once

#include "kr5/readouts/TFFTViewControls.h"
#include "kr5/readouts/TFormACPRReadouts.h"
#include "kr5/readouts/TFormFFT2ToneReadouts.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TFormFFTReadouts.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "kr5/readouts/TReadoutPanelControls.h"
#include "kr5/readouts/TSamplingRateOverrideGroup.h"
#include "kr5/readouts/TStandaloneReadoutServices.h"
#include "tests/kr5/channels/PlotFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// A plot window of its own with the readout services a test controls: a
// short spin time-out, averaging switches counted.
struct ReadoutFixture {
  // channelPath: the folder of the channel files a plot file loads (the
  // fixture's own when empty); stored: the settings the forms start with;
  // startingUp: the plot is made while the program starts (its start-up
  // completes once the plot is there).
  explicit ReadoutFixture(int plotType = 2, const QString& channelPath = QString(),
                          const TFFTSectionSettings& stored = TFFTSectionSettings(), bool startingUp = false)
      : plot(1, 0, channelPath) {
    services.Settings = stored;
    services.StartedUp = !startingUp;
    services.Settings.FFTSpinEditTimeout = 20;
    QObject::connect(&session, &Session::fftAveragingRequested, [this](bool on) {
      ++averagingSwitches;
      lastAveraging = on;
    });
    plot.environment.ReadoutServices = &services;
    plot.plot.reset(CreatePlotWindow(session, &plot.info, plotType, plot.environment));
    forms = dynamic_cast<TPlotReadoutForms*>(plot.plot->Readouts.get());
    services.StartedUp = true;
    settle();
    averagingSwitches = 0;
  }

  TFormFFTControls& controls() const { return *forms->FFTControls; }
  TFormFFTReadouts& fft() const { return *forms->FFTReadouts; }
  TFormFFT2ToneReadouts& twoTone() const { return *forms->FFT2ToneReadouts; }
  TFormACPRReadouts& acpr() const { return *forms->ACPRReadouts; }

  // Lets the forms' timers run until nothing is pending.
  void settle() const {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200 &&
           (forms->FFTControls->TimerControlUpdate->isActive() || forms->FFTControls->TimerFFTWindow->isActive()))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
  }

  // The session the services and the window share.
  Session session;
  TStandaloneReadoutServices services{session};
  int averagingSwitches = 0;
  bool lastAveraging = true;
  PlotFixture plot;
  TPlotReadoutForms* forms = nullptr;
};
