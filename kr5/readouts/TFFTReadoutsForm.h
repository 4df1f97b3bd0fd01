#pragma once

#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/readouts/TToneReadoutGroup.h"

#include <QWidget>

struct FFTStatsSnapshot;
class QVBoxLayout;
class Session;
class TFFTViewControls;
class TMyCodeSiteObject;
class TPlotReadoutForms;
class TReadoutPanelControls;
class TSamplingRateOverrideGroup;

// What the one-tone and the two-tone readout panels share: the plot's FFT
// settings and sampling-rate override below the figures, the stored
// settings they start with, and the display of one snapshot of the active
// channel's figures, by the method the FFT controls chose and in the
// snapshot's dB units, followed by the plot's ACPR panel. Each panel lays
// out its own figures and shows them.
class TFFTReadoutsForm : public QWidget {
public:
  ~TFFTReadoutsForm() override;
  TFFTReadoutsForm(const TFFTReadoutsForm&) = delete;
  TFFTReadoutsForm& operator=(const TFFTReadoutsForm&) = delete;

  void UpdateDisplay(const FFTStatsSnapshot& snapshot);
  void ResetDisplay();

  bool Constructed = false;
  TFFTViewControls* View = nullptr;
  TSamplingRateOverrideGroup* OverrideGroup = nullptr;
  TReadoutPanelControls* Controls = nullptr;

protected:
  // className names the panel's log; twoTone adds the IMD switches.
  TFFTReadoutsForm(Session& session, TPlotReadoutForms& forms, const char* className, const char* moduleName,
                   const QString& title, bool twoTone);

  // Adds the settings below the figures the panel laid out in layout and
  // shows the stored settings, the figures blank.
  void addSettings(QVBoxLayout& layout);

  // The figures of the statistics; integrated: the integrated (else the
  // peak) harmonics; dBFS: else dBc.
  virtual void showFigures(const TFFTStatistics& s, bool integrated, bool dBFS) = 0;
  virtual void clearFigures() = 0;

  // The first (or second) tone's values by the method.
  static TToneReadoutGroup::Tone toneOf(const TFFTStatistics& s, bool second, bool integrated);

  TPlotReadoutForms& forms_;
  TMyCodeSiteObject* Logger;

private:
  Session& session_;
  const char* className_;
  bool twoTone_;
};
