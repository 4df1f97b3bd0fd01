#pragma once

#include "platform/dataflow/RealBuffer.h"

#include <QObject>

#include <cstdint>

class TFormPlotChannel;
struct TDUTInfo;
struct TImportSettings;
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
  // The user's sampling-rate override was switched, or its rate changed.
  void samplingRateOverrideChanged();
  void overriddenSamplingRateChanged();
  // Plots: made and gone.
  void plotCreated(TPlotInfo* plot);
  void plotDestroyed(TPlotInfo* plot);
  // A plot's or channel's file command chose a folder: the data module's
  // channel, plot or image folder follows it.
  void channelFolderChosen(const QString& folder);
  void plotFolderChosen(const QString& folder);
  void imageFolderChosen(const QString& folder);
  // A channel imported an ASCII file (plot number, channel number from 1):
  // the settings remember it for that channel.
  void channelImportFileChosen(int plot, int channel, const QString& fileName);
  // The ASCII import's settings as an import left them.
  void importSettingsChosen(const TImportSettings& settings);
  // A short rich-text note for the message window's alert, which does not
  // wait for the user.
  void alertRequested(const QString& text);
  // Whether FFT averaging may be used for the active plot; either way the
  // averaging switches are set off.
  void fftAveragingAllowed(bool allowed);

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
  // Sends a plot channel's samples to the DAC.
  void channelSendToDACRequested(TFormPlotChannel* channel);

  // Questions to the top, answered through the pointer by a direct
  // connection on the user-interface thread; unanswered, it keeps the value
  // the asker put there.

  // The import file the settings remember for a plot's channel.
  void channelImportFileRequested(int plot, int channel, QString* fileName);
  // The ASCII import's settings, read when an import starts.
  void importSettingsRequested(TImportSettings* settings);
  // The capture panel's number of buffers to average for FFT displays.
  void fftAverageCountRequested(int* count);
  // How many DAC DUTs can take a channel's samples: 0 while nothing answers
  // channelSendToDACRequested.
  void dacDeviceCountRequested(int* count);
};
