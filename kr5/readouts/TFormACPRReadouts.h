#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

class Session;
class QLabel;
class QLineEdit;
class QPushButton;
class TFFTViewControls;
class TMyCodeSiteObject;
class TPlotReadoutForms;
class TReadoutPanelControls;
class TSamplingRateOverrideGroup;
struct TACPRData;

// "ACPR Readouts": the adjacent-channel power of the plot's spectrum and the
// set-up of the measured channel (centre, bandwidth, spacing), with the
// plot's shared FFT settings. The set-up lives in the plot's ACPR record,
// which the channels fill; it is read from the settings when the panel is
// made (0.0 meaning "the built-in default") and handed back when it goes.
class TFormACPRReadouts : public QWidget {
public:
  // session: where the forms hear of the program's changes and ask for its
  // switches.
  TFormACPRReadouts(Session& session, TPlotReadoutForms& forms);
  ~TFormACPRReadouts() override;
  TFormACPRReadouts(const TFormACPRReadouts&) = delete;
  TFormACPRReadouts& operator=(const TFormACPRReadouts&) = delete;

  // Measures every channel again, then shows the figures: after a change of
  // the set-up.
  void UpdateDisplay();
  // Shows the figures the last measurement left: a channel that has just
  // measured its block needs no second measurement.
  void ShowValues();
  void ResetDisplay();
  void SetRangeError(bool error);

  void AdvEditChannelCenterExit();
  void AdvEditChannelBandwidthExit();
  void AdvEditChannelSpacingExit();
  void AdvGlowButtonResetChannelCenterClick();
  void AdvGlowButtonResetChannelBandwidthClick();
  void AdvGlowButtonResetChannelSpacingClick();
  void SetFreqUnits();

  bool Constructed = false;
  bool RangeError = false;
  TACPRData& ACPR;

  // Vpp Amplitude, Peak Bin, Channel Power, ACPR Upper, ACPR Lower, Alt Upper, Alt Lower.
  std::array<QLabel*, 7> ValueLabels{};
  QLabel* LabelMeasurementSetupLabel;
  QLineEdit* AdvEditChannelCenter;
  QLineEdit* AdvEditChannelBandwidth;
  QLineEdit* AdvEditChannelSpacing;
  QLabel* LabelChannelCenterUnits;
  QLabel* LabelChannelBandwidthUnits;
  QLabel* LabelChannelSpacingUnits;
  QPushButton* AdvGlowButtonResetChannelCenter;
  QPushButton* AdvGlowButtonResetChannelBandwidth;
  QPushButton* AdvGlowButtonResetChannelSpacing;
  TFFTViewControls* View;
  TSamplingRateOverrideGroup* OverrideGroup;
  TReadoutPanelControls* Controls;

private:
  struct SetupField {
    QLineEdit* edit;
    double TACPRData::*field;
    const char* message;
  };
  void setupExit(const SetupField& setup);
  void resetSetup(const SetupField& setup, double stored, double fallback);
  void showField(const SetupField& setup);
  SetupField center() const;
  SetupField bandwidth() const;
  SetupField spacing() const;

  TPlotReadoutForms& forms_;
  TMyCodeSiteObject* Logger;
  QString setupCaption_;
  QColor setupColor_;
};
