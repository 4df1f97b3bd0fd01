#pragma once

#include <QObject>

class TFFTViewControls;
class TPlotReadoutForms;
class TSamplingRateOverrideGroup;

// The handlers every readout panel runs for its copies of the FFT settings:
// each click is forwarded to the plot's FFT controls (or the plot window),
// which push the result back into every panel. The ACPR panel differs in
// three: it sets no dB units on the plot itself, its exclusion switch only
// takes effect at the next calculation, and a window change refreshes its
// own readouts.
class TReadoutPanelControls : public QObject {
public:
  enum class Kind { FFTReadouts, ACPRReadouts };

  TReadoutPanelControls(TPlotReadoutForms& forms, TFFTViewControls& view, Kind kind, QObject* parent);

  void HTMLCheckBoxHarmonicLabelsClick(bool on);
  void HTMLCheckBoxNoiseClick(bool on);
  void HTMLCheckBoxACPRClick(bool on);
  void HTMLRadioButtonXAxisUnitsClick();
  void HTMLRadioButtondBFSClick();
  void HTMLRadioButtondBcClick();
  void AdvOfficeComboBoxFFTWindowChange();
  void HTMLCheckBoxIgnoreExclusionMasksClick();

  // Set by the panel as the last step of its constructor.
  bool Constructed = false;

private:
  void setdBUnits(int units);

  TPlotReadoutForms& forms_;
  TFFTViewControls& view_;
  Kind kind_;
};
