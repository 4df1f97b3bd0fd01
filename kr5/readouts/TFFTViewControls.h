#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QRadioButton;

// The FFT settings every FFT panel of a plot repeats beside its own
// controls: the window list, the display switches, the exclusion-area
// switch and the X-axis and dB-unit radios. Only a user's action raises
// their signals (clicked, activated); a value set by code raises nothing, so
// one panel copying its state into another never echoes back.
class TFFTViewControls : public QWidget {
public:
  struct Hints {
    QString dBFS;
    QString dBc;
  };
  // imdSwitches: the two IMD marker switches of the two-tone panel.
  TFFTViewControls(const Hints& hints, bool imdSwitches, QWidget* parent);

  static const QStringList& WindowNames();

  QComboBox* AdvOfficeComboBoxFFTWindow;
  QCheckBox* HTMLCheckBoxHarmonicLabels;
  QCheckBox* HTMLCheckBoxACPR;
  QCheckBox* HTMLCheckBoxDisplay2ndOrderIMD = nullptr;
  QCheckBox* HTMLCheckBoxDisplay3rdOrderIMD = nullptr;
  QCheckBox* HTMLCheckBoxNoise;
  QCheckBox* HTMLCheckBoxIgnoreExclusionMasks;
  QRadioButton* HTMLRadioButtonFrequency;
  QRadioButton* HTMLRadioButtonBins;
  QRadioButton* HTMLRadioButtondBFS;
  QRadioButton* HTMLRadioButtondBc;
};
