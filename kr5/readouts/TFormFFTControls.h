#pragma once

#include "kr5/channelmodel/TFFTControlSettings.h"

#include <QWidget>

class Session;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class TFFTViewControls;
class TMyCodeSiteObject;
class TPlotReadoutForms;
class TSamplingRateOverrideGroup;

// "FFT Controls": the one owner of a plot's FFT settings. Its channels read
// Settings at every calculation; the readout panels repeat some of its
// controls and forward their clicks here, and this form copies the result
// back into them without raising their handlers.
//
// A change reaches the channels by one of five routes: bins to omit and the
// harmonic count after they rested for the spin time-out (the last change
// wins, and its routine uses every current value); the window from a 10 ms
// timer, once, with averaging switched off in every plot; the exclusion
// switch at once; the display switches and the calculation method by a
// refresh of the readouts; units and the override by a switch of the plot.
class TFormFFTControls : public QWidget {
public:
  // session: where the forms hear of the program's changes and ask for its
  // switches.
  TFormFFTControls(Session& session, TPlotReadoutForms& forms);
  ~TFormFFTControls() override;
  TFormFFTControls(const TFormFFTControls&) = delete;
  TFormFFTControls& operator=(const TFormFFTControls&) = delete;

  // The X-axis and dB units stored in the settings, applied once the plot's
  // panels all exist.
  void ApplyStoredUnits();

  // From the readout panels.
  void SetDisplayHarmonics(bool on);
  void SetDisplayNoise(bool on);
  void SetDisplayACPR(bool on);
  // 1 dBFS, 0 dBc; the units last set end the round trip with the panels.
  void SetdBUnits(int units);
  // Checks the matching X-axis radio; a change converts the plot.
  void SetXAxisFrequency(bool frequency);
  // Selects the window as the user would here.
  void SelectWindow(int index);
  void SetIgnoreExclusionMasks(bool on);

  // Shows these bins and makes them the channels' at once (a plot file's,
  // the stored ones), without waiting for the spin time-out.
  void SetBinsToOmit(int dc, int fundamental, int harmonic);
  // The same for the harmonic count, 1 … 15.
  void SetHarmonicCount(int count);

  // A channel's suggested bins, taken only while they follow the window.
  void SetFundBinsToOmit(int n);
  void SetDCBinsToOmit(int n);
  void SetHarmBinsToOmit(int n);

  // Handlers.
  void FormShow();
  void AdvOfficeComboBoxFFTWindowChange();
  void TimerFFTWindowTimer();
  void UpdateReadouts();
  void AdvOfficeComboBoxHarmonicCountChange();
  void AdvGlowButtonResetHarmonicsClick();
  void RecalculateFFT();
  void ChangeXAxisUnits(bool frequency);
  void HTMLRadioButtondBcClick();
  void HTMLRadioButtondBFSClick();
  void AdvSpinEditDCBinsChange();
  void AdvSpinEditFundamentalBinsChange();
  void AdvSpinEditHarmonicBinsChange();
  void TimerControlUpdateTimer();
  void AdvGlowButtonResetDCBinsClick();
  void AdvGlowButtonResetFundBinsClick();
  void AdvGlowButtonResetHarmBinsClick();
  void HTMLCheckBoxAutoOmittedBinsClick();
  void HTMLRadioButtonPeakIntegratedClick();
  void RecalculateAndRedisplayPlot();

  TFFTControlSettings Settings;
  bool Constructed = false;
  int LastdBUnits = 1;

  TFFTViewControls* View;
  QComboBox* AdvOfficeComboBoxHarmonicCount;
  QPushButton* AdvGlowButtonResetHarmonics;
  QSpinBox* AdvSpinEditDCBins;
  QSpinBox* AdvSpinEditFundamentalBins;
  QSpinBox* AdvSpinEditHarmonicBins;
  QPushButton* AdvGlowButtonResetDCBins;
  QPushButton* AdvGlowButtonResetFundBins;
  QPushButton* AdvGlowButtonResetHarmBins;
  QCheckBox* HTMLCheckBoxAutoOmittedBins;
  QRadioButton* HTMLRadioButtonIntegrated;
  QRadioButton* HTMLRadioButtonPeak;
  TSamplingRateOverrideGroup* OverrideGroup;
  QTimer* TimerControlUpdate;
  QTimer* TimerFFTWindow;

protected:
  void showEvent(QShowEvent* event) override;

private:
  using Update = void (TFormFFTControls::*)();
  void buildForm();
  void scheduleUpdate(Update routine, bool armed);
  void AdvSpinEditDCBinsUpdate();
  void AdvSpinEditFundamentalBinsUpdate();
  void AdvSpinEditHarmonicBinsUpdate();
  void AdvOfficeComboBoxHarmonicsCountUpdate();
  void binsUpdate(QSpinBox* edit);
  void UpdateOmitControlEnabledState(bool enabled);
  // The window's suggested bins, for DC, fundamental and harmonics alike.
  int suggestedBins() const;
  void showSuggestedBins();
  void setBins(QSpinBox* edit, int n);
  void applydBUnits(int units);
  // The display check boxes into Settings, where the channels read them.
  void storeDisplaySwitches();

  TPlotReadoutForms& forms_;
  Session& session_;
  TMyCodeSiteObject* Logger;
  Update PendingUpdate = nullptr;
};
