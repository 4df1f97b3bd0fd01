#pragma once

#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Session;
class TReadoutServices;

// The sampling-rate override group that every FFT panel of every plot
// carries: the switch, the rate edit, the "HW" and "SG" buttons and, on the
// FFT controls and the ACPR panel, the frequency-unit radios. The override
// is one setting of the whole program: the group forwards each change to
// the data link and shows what the data link then reports, like every other
// group registered with it. The edit always shows the rate in the current
// frequency unit, on every panel, so a value is never read in another unit
// than the one it was shown in.
class TSamplingRateOverrideGroup : public QWidget {
public:
  // session: where the override's and the hardware's changes are heard.
  TSamplingRateOverrideGroup(Session& session, TReadoutServices& services, const QString& overrideCaption,
                             bool unitRadios, QWidget* parent);
  ~TSamplingRateOverrideGroup() override;
  TSamplingRateOverrideGroup(const TSamplingRateOverrideGroup&) = delete;
  TSamplingRateOverrideGroup& operator=(const TSamplingRateOverrideGroup&) = delete;

  // Unchecks the switch and turns the program's override off: a new plot
  // starts without one.
  void SwitchOverrideOff();

  void HTMLCheckBoxOverrideSamplingRateClick();
  void AdvEditSamplingRateExit();
  void AdvGlowButtonReadSamplingRateFromHardwareClick();
  void AdvGlowButtonReadSamplingRateFromSigGenClick();

  // The override, the overriding rate or the hardware changed; the
  // frequency unit's callback.
  void SetSamplingRateOverridden();
  void SetOverriddenSamplingRate();
  void HardwareChangedCallback();
  void SetFreqUnits();

  // Runs after the override or its rate changed (the FFT controls redraw
  // the plot).
  std::function<void()> RateSettingChanged;

  QCheckBox* HTMLCheckBoxOverrideSamplingRate;
  QLabel* LabelReadFrom;
  QPushButton* AdvGlowButtonReadSamplingRateFromHardware;
  QPushButton* AdvGlowButtonReadSamplingRateFromSigGen;
  QLabel* LabelSetTo;
  QLineEdit* AdvEditSamplingRate;
  QLabel* LabelSamplingRateUnits;
  QRadioButton* RadioButtonKilohertz = nullptr;
  QRadioButton* RadioButtonMegahertz = nullptr;
  QRadioButton* RadioButtonGigahertz = nullptr;

private:
  void showRate(double hertz);

  TReadoutServices& services_;
  QButtonGroup* unitGroup_ = nullptr;
};
