#pragma once

#include "kr5/readouts/TFFTReadoutsForm.h"

#include <array>

class QFrame;
class QLabel;
class QTabBar;

// "FFT 2-Tone Readouts": the two-tone figures of the channel that reported
// last, one tab per tone, the six intermodulation products and the plot's
// shared FFT settings with the two IMD marker switches. When the tones'
// levels lie too far apart a warning covers the figures, which are still
// written behind it.
class TFormFFT2ToneReadouts : public TFFTReadoutsForm {
public:
  // session: where the panel hears of the program's changes and asks for its
  // switches.
  TFormFFT2ToneReadouts(Session& session, TPlotReadoutForms& forms);
  ~TFormFFT2ToneReadouts() override;

  void HTMLCheckBoxDisplay2ndOrderIMDClick();
  void HTMLCheckBoxDisplay3rdOrderIMDClick();
  // Shows the group of the tab entered.
  void AdvOfficeTabSetTonesChanging(int entered);

  QTabBar* AdvOfficeTabSetTones;
  TToneReadoutGroup* AdvGroupBoxTone1;
  TToneReadoutGroup* AdvGroupBoxTone2;
  // IMD2 (1 + 1), IMD2 (1 - 1), IMD3 (2 - 1), IMD3 (1 - 2), IMD3 (2 + 1), IMD3 (1 + 2).
  std::array<QLabel*, 6> IMDValueLabels{};
  std::array<QLabel*, 6> IMDUnitLabels{};
  QFrame* AdvPanelFundPowersSpread;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showFigures(const TFFTStatistics& s, bool integrated, bool dBFS) override;
  void clearFigures() override;

private:
  // The IMD check boxes into the FFT settings, where the channels read them.
  void storeIMDSwitches();
};
