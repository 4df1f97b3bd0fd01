#pragma once

#include "platform/dataflow/RealBuffer.h"

#include <QObject>

#include <cstdint>

struct TDUTInfo;
struct TPlotInfo;

// The one way a subsystem reaches the top of KR5. The shell makes the one
// instance (the data module owns it), hands it by reference to every
// subsystem that tells the top something or asks it for something, and
// connects its signals; a subsystem only emits and listens, and never learns
// who answers. Everything is on the user-interface thread: news of other
// threads reaches it through the message target first.
class Session : public QObject {
  Q_OBJECT
public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

signals:
  // News from the subsystems.

  // A capture started (continuous: it repeats until stopped).
  void captureStarted(bool continuous);
  // A capture ended: its read thread has ended and no block follows.
  void captureEnded();
  // A continuous capture ended on its own (a failed library call, the
  // hardware closed): the acquire buttons go back up.
  void continuousCaptureEnded();
  // One captured block and the sampling rate it was captured at (Hz).
  void blockCaptured(const kr::RealBuffer& block, double samplingRate);
  // A plot channel has analyses running on its worker (true), or none any
  // more (false); each channel reports each change once.
  void analysisBusyChanged(bool busy);
  // The source of the samples became source (a TSignalSource).
  void signalSourceChanged(int source);
  // The hardware or the chosen channel changed.
  void hardwareChanged();
  // An error was logged (delivered on the user-interface thread).
  void errorLogged();
  // The message window shows text for displayTimeMs (0: until the next
  // text; an empty text hides it).
  void messageShown(const QString& text, int displayTimeMs);
  // The main window's caption after its base caption ("  [... Selected]").
  void captionSuffixChanged(const QString& suffix);
  // A generator was switched on or off; enabledCount generators are on.
  void generatorEnableChanged(int enabledCount);
  // The signal source's buffer size changed, samples.
  void bufferSizeChanged(std::int64_t samples);
  // Plots: made, gone, and the one that became active.
  void plotCreated(TPlotInfo* plot);
  void plotDestroyed(TPlotInfo* plot);
  void activePlotChanged(TPlotInfo* plot);

  // Requests to the top; sender is the control that asked, or null.

  void acquireRequested(QObject* sender);
  void acquireStopRequested(QObject* sender);
  void continuousAcquisitionRequested(QObject* sender);
  // Puts the continuous-acquisition button down or up without starting or
  // stopping anything.
  void continuousModeRequested(bool down);
  void newHistogramRequested(QObject* sender);
  void newTimeDomainRequested(QObject* sender);
  void loadPlotRequested(QObject* sender);
  // The signal source panel wants this width.
  void signalSourcePanelResizeRequested(int newWidth);
  // Brings the signal source panel to the front of the tool panels.
  void signalSourcePanelShowRequested();
  void plotsClearRequested();
  void activePlotClearRequested();
  // The active plot becomes the destination of the signal (the routing
  // panel selects it).
  void activePlotRoutingRequested();
  void fftAveragingRequested(bool on);
  // A rescan kept the chosen channel: the Registers tab is rebuilt once.
  void registersRefreshRequested();
  // The default register data file of a newly chosen DUT is written.
  void defaultRegistersRequested(TDUTInfo* dut);
};
