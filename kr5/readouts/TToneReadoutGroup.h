#pragma once

#include "kr5/analysis/TFFTStatistics.h"

#include <QWidget>

#include <array>

class QLabel;

// The readout rows of one tone, as the FFT panel shows the tone and the
// two-tone panel shows each of its two: the tone's amplitude, frequency and
// bin, the spectrum's SNR, SFDR, THD, SINAD, ENOB, noise and DC level, and
// harmonics 2 to 10. Value labels are named as the panel names them, with
// the tone's part ("Tone1") after "Label".
class TToneReadoutGroup : public QWidget {
public:
  static constexpr int kHarmonicRows = 9;

  // The values of one tone; harmonics[0] is the tone itself.
  struct Tone {
    double Amplitude = 0.0;
    double Frequency = 0.0;
    double Bin = 0.0;
    const std::array<TFFTHarmonic, TFFTStatistics::kHarmonicEntries>* Harmonics = nullptr;
  };

  TToneReadoutGroup(const QString& tonePart, QWidget* parent);

  // sfdr: the peak or integrated value the panel chose; dBFS: the plot's units.
  void UpdateDisplay(const TFFTStatistics& s, const Tone& tone, double sfdr, bool dBFS);
  void ResetDisplay();

  QLabel* LabelFundamentalAmplitude;
  QLabel* LabelFundamentalFreqLabel;
  QLabel* LabelFundamentalFreq;
  QLabel* LabelFundamentalFreqUnits;
  QLabel* LabelFundamentalBin;
  QLabel* LabelSNR;
  QLabel* LabelSNRUnits;
  QLabel* LabelSFDR;
  QLabel* LabelSFDRUnits;
  QLabel* LabelTHD;
  QLabel* LabelTHDUnits;
  QLabel* LabelSINAD;
  QLabel* LabelSINADUnits;
  QLabel* LabelENOB;
  QLabel* LabelENOBUnits;
  QLabel* LabelIntegratedNoise;
  QLabel* LabelAvgNoise;
  QLabel* LabelDCLevel;
  std::array<QLabel*, kHarmonicRows> HarmonicValueLabels{};
  std::array<QLabel*, kHarmonicRows> HarmonicNameLabels{};
  std::array<QLabel*, kHarmonicRows> HarmonicUnitLabels{};
};
