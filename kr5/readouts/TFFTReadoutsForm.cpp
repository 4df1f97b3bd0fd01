/*
 * Runs the common part of an FFT readout panel, while the derived panel draws the figures through
 * showFigures and clearFigures. A snapshot enters at UpdateDisplay, which either blanks everything
 * or passes the statistics on with the chosen harmonic method and dB unit, and then refreshes the
 * ACPR panel if there is one. The derived panel lays out its figures first and then calls
 * addSettings, which already blanks them.
 */
#include "kr5/readouts/TFFTReadoutsForm.h"

#include "kr5/analysis/FFTStatsSnapshot.h"
#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TReadoutServices.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/readouts/ReadoutWidgets.h"
#include "kr5/readouts/TFFTViewControls.h"
#include "kr5/readouts/TFormACPRReadouts.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "kr5/readouts/TReadoutPanelControls.h"
#include "kr5/readouts/TSamplingRateOverrideGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

#include <algorithm>

TFFTReadoutsForm::TFFTReadoutsForm(Session& session, TPlotReadoutForms& forms, const char* className,
                                   const char* moduleName, const QString& title, bool twoTone)
    : forms_(forms), Logger(ObtainModuleLogger(className, moduleName, 0xA494FE)), session_(session),
      className_(className), twoTone_(twoTone) {
  // Drops the first letter: a class name "TFormX" gives the object name "FormX".
  setObjectName(QString::fromLatin1(className).mid(1));
  setWindowTitle(title);
}

TFFTReadoutsForm::~TFFTReadoutsForm() {
  { const TMethodLog log(Logger, "destructor", QStringLiteral("%1 destructor").arg(QLatin1String(className_))); }
  ReleaseModuleLogger(Logger);
}

// Call this from the derived constructor: ResetDisplay reaches clearFigures, which is pure virtual
// in this class.
void TFFTReadoutsForm::addSettings(QVBoxLayout& layout) {
  View = new TFFTViewControls(
      {QStringLiteral("Display FFT statistics in dBFS"), QStringLiteral("Display FFT statistics in dBc")}, twoTone_,
      this);
  layout.addWidget(View);
  OverrideGroup =
      new TSamplingRateOverrideGroup(session_, forms_.Services, QStringLiteral("Override rate"), false, this);
  layout.addWidget(OverrideGroup);
  layout.addStretch(1);
  Controls = new TReadoutPanelControls(forms_, *View, TReadoutPanelControls::Kind::FFTReadouts, this);
  FocusPlotOnMouseUp(this, [this] { return forms_.PlotWidget(); });

  const TFFTSectionSettings stored = forms_.Services.ReadFFTSettings();
  // Keeps a stored index within the twelve window names: 12 becomes 11 and -3 becomes 0.
  View->AdvOfficeComboBoxFFTWindow->setCurrentIndex(std::clamp(stored.Window, 0, 11));
  ResetDisplay();
  View->HTMLCheckBoxHarmonicLabels->setChecked(stored.DisplayHarmonicLabels);
  View->HTMLCheckBoxNoise->setChecked(stored.DisplayNoise);
  View->HTMLCheckBoxACPR->setChecked(stored.DisplayACPR);
  // The IMD switches are null in a one-tone panel.
  if (twoTone_) {
    View->HTMLCheckBoxDisplay2ndOrderIMD->setChecked(stored.Display2ndOrderIMD);
    View->HTMLCheckBoxDisplay3rdOrderIMD->setChecked(stored.Display3rdOrderIMD);
  }
  OverrideGroup->SwitchOverrideOff();
}

// The result holds pointers into s, so it must not outlive the statistics.
TToneReadoutGroup::Tone TFFTReadoutsForm::toneOf(const TFFTStatistics& s, bool second, bool integrated) {
  if (second)
    return {s.Tone2Amplitude, s.Tone2Frequency, s.Tone2Bin, integrated ? &s.IntegratedHarmonics2 : &s.PeakHarmonics2};
  return {s.FundamentalAmplitude, s.FundamentalFrequency, s.FundamentalBin,
          integrated ? &s.IntegratedHarmonics : &s.PeakHarmonics};
}

void TFFTReadoutsForm::UpdateDisplay(const FFTStatsSnapshot& snapshot) {
  const TMethodLog log(Logger, "UpdateDisplay");
  // A block whose spectrum could not be analysed has no figures to show.
  if (!snapshot.Statistics.Available) {
    ResetDisplay();
    return;
  }
  // Without an FFT controls form the peak harmonics are shown.
  const bool integrated = forms_.FFTControls && forms_.FFTControls->Settings.Integrated;
  showFigures(snapshot.Statistics, integrated, snapshot.dBUnits == 1);
  if (forms_.ACPRReadouts)
    forms_.ACPRReadouts->ShowValues();
}

void TFFTReadoutsForm::ResetDisplay() {
  clearFigures();
  // While Constructed is false, as during addSettings, the ACPR panel is left alone.
  if (Constructed && forms_.ACPRReadouts)
    forms_.ACPRReadouts->ResetDisplay();
}
