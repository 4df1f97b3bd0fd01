#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TFrequencyUnits;
class TMyCodeSiteObject;
class TSampledWaveformGenerator;
struct GeneratorEntry;
struct TSigGenInfo;
struct TSigGenUnitSettings;

// The row that edits one generator of the bank: enable, waveform, frequency
// (optionally snapped to a whole number of cycles), amplitude, phase and
// noise. Every setter writes the generator's settings record at once; Start
// loads the record into the generator, regenerates it and leaves the
// processed samples in the generator's buffer for the bank, or shows why it
// could not and returns false.
class TFormSigGenUnit : public QWidget {
public:
  // generator: owned by the bank; info, settings and units outlive the row.
  TFormSigGenUnit(TSampledWaveformGenerator* generator, int number, TSigGenInfo& info, TSigGenUnitSettings& settings,
                  TFrequencyUnits* units, QWidget* parent = nullptr);
  ~TFormSigGenUnit() override;
  TFormSigGenUnit(const TFormSigGenUnit&) = delete;
  TFormSigGenUnit& operator=(const TFormSigGenUnit&) = delete;

  void SetEnabledState(bool state);
  bool GetEnabledState() const;
  void SetWaveformType(int index);
  int GetWaveformType() const;
  // hertz < 0: the value typed in the edit.
  void SetFrequency(double hertz);
  double GetFrequency() const;
  void SetCoherentState(bool state);
  bool GetCoherentState() const;
  void SetAmplitude(double dBFS);
  double GetAmplitude() const;
  void SetPhase(double radians);
  double GetPhase() const;
  void SetNoiseState(bool state);
  bool GetNoiseState() const;
  void SetThermalSNR(double dB);
  double GetThermalSNR() const;
  void SetPhaseSNR(double dB);
  double GetPhaseSNR() const;
  void SetPhaseNoiseBandwidth(double fraction);
  double GetPhaseNoiseBandwidth() const;
  void SetExpanded(bool expanded);
  bool GetExpanded() const;
  void Expand();
  void Collapse();
  void SetGUIState(bool state);
  bool Start();
  void SetFreqUnits();
  static int ConvertWaveformType(int index, bool noise);

  // Handlers, public so the row can be driven without a pointer.
  void AdvEditPhaseNoiseBandwidthExit();
  void CaptionDblClick();

  int Number;
  QCheckBox* HTMLCheckBoxSigGenEnable;
  QLabel* LabelSGCaption;
  QLabel* LabelCaptionFrequency;
  QToolButton* AdvGlowButtonOpenClose;
  QWidget* PanelControls;
  QComboBox* AdvOfficeComboBoxWaveformType;
  QLineEdit* AdvEditFrequency;
  QLabel* LabelFrequencyUnits;
  QCheckBox* HTMLCheckBoxCoherent;
  QLineEdit* AdvEditAmplitude;
  QLineEdit* AdvEditPhase;
  QCheckBox* HTMLCheckBoxNoise;
  QGroupBox* AdvGroupBoxNoiseParameters;
  QLineEdit* AdvEditThermalSNR;
  QLineEdit* AdvEditPhaseSNR;
  QLineEdit* AdvEditPhaseNoiseBandwidth;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void createControls();
  void UpdateCaptionFrequency();
  void EnableNoiseParameters(bool state);
  // The " Sine X/X" stage: the block times 1/i, one sample late.
  void applySinX();
  double multiplier() const;
  // Hands the typed value, times scale, to the setter; a value out of the
  // entry's range is refused with a word to the user, and the value in force
  // is set again.
  void takeEntry(QLineEdit* edit, const GeneratorEntry& entry, double scale, double inForce,
                 void (TFormSigGenUnit::*set)(double));
  int decimals() const;

  QString entryText(const char* name) const;
  QString entryText(const char* name, bool state) const;
  // The generator's block, as the bank adds it, to the numeric dump folder.
  void dumpBlock() const;

  TMyCodeSiteObject* Logger = nullptr;
  TSampledWaveformGenerator* generator_;
  TSigGenInfo& info_;
  TSigGenUnitSettings& settings_;
  QWidget* captionStrip_ = nullptr;
  TFrequencyUnits* units_;
};
