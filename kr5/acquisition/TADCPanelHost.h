#pragma once

#include <functional>

// What the capture panel asks of the windows around it (main window, plots):
// answers only, each read when the panel needs it. Whoever creates the panel
// fills it; a member left empty answers false (MainWindowReady: true). What
// the panel tells the windows goes through the Session.
struct TADCPanelHost {
  // FFT averaging makes sense: the active plot is an FFT or two-tone FFT
  // plot and the hardware is the source.
  std::function<bool()> FFTAveragingAllowed;
  // The continuous-acquisition action is checked.
  std::function<bool()> ContinuousMode;
  // The main window has finished its construction.
  std::function<bool()> MainWindowReady;
};
