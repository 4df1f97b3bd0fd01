#pragma once

#include <QObject>

#include <functional>

class CommandBar;
class QAction;
class QToolButton;
class Session;
class TMainHardware;
class TMyCodeSiteObject;

// The main window's acquisition commands: single and continuous captures of
// the signal source into the destination plot, their stop, FFT averaging,
// and which of them are enabled as plots, sources and generators come and
// go. It answers the session's acquisition requests.
class MainAcquisition : public QObject {
  Q_OBJECT
public:
  // acquireButton: the tool bar button that shows Acquire, or Stop while a
  // continuous acquisition runs. averagingAllowed answers whether FFT
  // averaging makes sense for the active plot with the hardware as source.
  MainAcquisition(const CommandBar& commands, QToolButton& acquireButton, TMainHardware& hardware, Session& session,
                  std::function<bool()> averagingAllowed, TMyCodeSiteObject* logger, QObject* parent);

  // A single block, or with continuous acquisition down, blocks until the
  // stop (the generators' blocks one after another in this loop).
  void Acquire();
  void Stop();
  // Continuous acquisition down starts, up stops.
  void ContinuousChanged();
  void SetFFTAveraging(bool on);
  // Puts the continuous-acquisition command down or up without running it.
  void SetContinuousMode(bool down);
  bool Continuous() const;
  // A plot came or went: Acquire needs a destination, and (just created)
  // continuous acquisition needs the hardware as source.
  void UpdateActions(bool continuousForHardwareOnly);
  // The close of the window with a continuous acquisition running: it is
  // stopped and the command released.
  void StopForClose();

  // True while the generator loop runs.
  bool AcquiringContinuously = false;

private:
  // Stops the capture and releases the continuous-acquisition command.
  void continuousCaptureEnded();
  void sourceChanged(int source);
  // Acquire needs a destination plot and, with the generators as source, a
  // row switched on.
  bool acquireOffered() const;
  void setAcquireEnabled(bool enabled);
  void setContinuousEnabled(bool enabled);

  QAction& acquire_;
  QAction& stop_;
  QAction& continuous_;
  QAction& average_;
  QToolButton& acquireButton_;
  TMainHardware& hardware_;
  Session& session_;
  std::function<bool()> averagingAllowed_;
  TMyCodeSiteObject* logger_;
};
