#pragma once

#include "kr5/analysis/TFFTStatistics.h"

#include <QWidget>

#include <array>

class Session;
class QFrame;
class QLabel;
class QTabBar;
class TFFTViewControls;
class TMyCodeSiteObject;
class TPlotReadoutForms;
class TReadoutPanelControls;
class TSamplingRateOverrideGroup;
class TToneReadoutGroup;

// "FFT 2-Tone Readouts": the two-tone figures of the channel that reported
// last, one tab per tone, the six intermodulation products and the plot's
// shared FFT settings with the two IMD marker switches. When the tones'
// levels lie too far apart a warning covers the figures, which are still
// written behind it.
class TFormFFT2ToneReadouts : public QWidget {
public:
  // session: where the forms hear of the program's changes and ask for its
  // switches.
  TFormFFT2ToneReadouts(Session& session, TPlotReadoutForms& forms);
  ~TFormFFT2ToneReadouts() override;
  TFormFFT2ToneReadouts(const TFormFFT2ToneReadouts&) = delete;
  TFormFFT2ToneReadouts& operator=(const TFormFFT2ToneReadouts&) = delete;

  void UpdateDisplay(const TFFTStatistics& s);
  void ResetDisplay();
  void HTMLCheckBoxDisplay2ndOrderIMDClick();
  void HTMLCheckBoxDisplay3rdOrderIMDClick();
  // Shows the group of the tab entered.
  void AdvOfficeTabSetTonesChanging(int entered);

  bool Constructed = false;
  QTabBar* AdvOfficeTabSetTones;
  TToneReadoutGroup* AdvGroupBoxTone1;
  TToneReadoutGroup* AdvGroupBoxTone2;
  // IMD2 (1 + 1), IMD2 (1 - 1), IMD3 (2 - 1), IMD3 (1 - 2), IMD3 (2 + 1), IMD3 (1 + 2).
  std::array<QLabel*, 6> IMDValueLabels{};
  std::array<QLabel*, 6> IMDUnitLabels{};
  QFrame* AdvPanelFundPowersSpread;
  TFFTViewControls* View;
  TSamplingRateOverrideGroup* OverrideGroup;
  TReadoutPanelControls* Controls;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // The IMD check boxes into the FFT settings, where the channels read them.
  void storeIMDSwitches();
  TPlotReadoutForms& forms_;
  TMyCodeSiteObject* Logger;
};
