#pragma once

#include <QWidget>

#include <vector>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class TMyCodeSiteObject;
struct THarmonicMapSettings;

// A small calculator window: where an input frequency and its harmonics land
// in the first Nyquist zone of a sampling rate. It reads its settings when
// made and writes them back when it goes.
class TFormHarmonicMap : public QWidget {
public:
  // settings must outlive the form.
  explicit TFormHarmonicMap(THarmonicMapSettings& settings, QWidget* owner = nullptr);
  ~TFormHarmonicMap() override;

  void SetFreqUnits(int unit);
  void DisplayHarmonicMap(const std::vector<double>& frequencies);
  void AdvGlowButtonCalculateClick();

  // The inputs in hertz, whatever unit the edits show.
  double SamplingRate = 0.0;
  double InputFrequency = 0.0;
  double UnitMultiplier = 1000000.0;
  int UnitDecimals = 6;

  QLineEdit* AdvEditSamplingRate = nullptr;
  QLineEdit* AdvEditInputFrequency = nullptr;
  QSpinBox* AdvSpinEditNumberHarmonics = nullptr;
  QRadioButton* RadioButtonKilohertz = nullptr;
  QRadioButton* RadioButtonMegahertz = nullptr;
  QRadioButton* RadioButtonGigahertz = nullptr;
  QPushButton* AdvGlowButtonCalculate = nullptr;
  QTreeWidget* AdvOutlookList = nullptr;

private:
  void editChanged(const QLineEdit* edit, double& stored) const;

  THarmonicMapSettings& settings_;
  // Set while the form writes its own edits, so that a new unit shows the
  // stored hertz without storing them back rounded to the edit's text.
  bool writingEdits_ = false;
  TMyCodeSiteObject* Logger = nullptr;
};

// The program's one harmonic map, made at start-up; null before and after.
extern TFormHarmonicMap* FormHarmonicMap;
