#pragma once

#include <QString>

#include <cstdint>
#include <functional>

struct TDUTInfo;

// What the capture panel needs of the windows around it (main window, signal
// source and control panels, plots, register window). Whoever creates the
// panel fills it; a member left empty does nothing (or answers false).
struct TADCPanelHost {
  // The main window's caption after its base caption ("  [... Selected]").
  std::function<void(const QString& suffix)> SetCaptionSuffix;
  std::function<void()> ClearAllPlots;
  std::function<void()> ClearActivePlot;
  // The hardware became the signal source: the signal source panel switches
  // over and the acquire actions are offered (continuous unchecked, FFT
  // averaging off).
  std::function<void()> SelectedAsSource;
  // FFT averaging makes sense: the active plot is an FFT or two-tone FFT
  // plot and the hardware is the source.
  std::function<bool()> FFTAveragingAllowed;
  std::function<void(bool on)> SetFFTAveraging;
  // The continuous-acquisition action is checked.
  std::function<bool()> ContinuousMode;
  // The signal source's buffer size, samples.
  std::function<void(std::int64_t samples)> BufferSizeChanged;
  // Selects the active plot in the routing panel.
  std::function<void()> SelectActivePlot;
  // A rescan kept the chosen channel: the Registers tab is rebuilt once.
  std::function<void()> RegistersTabRefresh;
  // Brings the signal source panel to the front of the tool panels.
  std::function<void()> ShowSignalSourcePanel;
  // Writes the default register data file of a newly chosen DUT.
  std::function<void(TDUTInfo& dut)> WriteDefaultRegisters;
  // The main window has finished its construction.
  std::function<bool()> MainWindowReady;
};
