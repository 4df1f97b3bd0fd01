#include "kr5/readouts/TFormFFTReadouts.h"

#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/channels/TReadoutServices.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/readouts/ReadoutWidgets.h"
#include "kr5/readouts/TFFTViewControls.h"
#include "kr5/readouts/TFormACPRReadouts.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "kr5/readouts/TReadoutPanelControls.h"
#include "kr5/readouts/TSamplingRateOverrideGroup.h"
#include "kr5/readouts/TToneReadoutGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

#include <algorithm>

TFormFFTReadouts::TFormFFTReadouts(Session& session, TPlotReadoutForms& forms) : forms_(forms) {
  Logger = ObtainModuleLogger("TFormFFTReadouts", "FFT Readouts Panel Module", 0xA494FE);
  const TMethodLog log(Logger, "TFormFFTReadouts constructor");
  setObjectName(QStringLiteral("FormFFTReadouts"));
  setWindowTitle(QStringLiteral("FFT Readouts"));
  auto* layout = new QVBoxLayout(this);
  Readouts = new TToneReadoutGroup(QString(), this);
  layout->addWidget(Readouts);
  View = new TFFTViewControls(
      {QStringLiteral("Display FFT statistics in dBFS"), QStringLiteral("Display FFT statistics in dBc")}, false, this);
  layout->addWidget(View);
  OverrideGroup =
      new TSamplingRateOverrideGroup(session, forms_.Services, QStringLiteral("Override rate"), false, this);
  layout->addWidget(OverrideGroup);
  layout->addStretch(1);
  Controls = new TReadoutPanelControls(forms_, *View, TReadoutPanelControls::Kind::FFTReadouts, this);
  FocusPlotOnMouseUp(this, [this] { return forms_.PlotWidget(); });

  const TFFTSectionSettings stored = forms_.Services.ReadFFTSettings();
  View->AdvOfficeComboBoxFFTWindow->setCurrentIndex(std::clamp(stored.Window, 0, 11));
  ResetDisplay();
  View->HTMLCheckBoxHarmonicLabels->setChecked(stored.DisplayHarmonicLabels);
  View->HTMLCheckBoxNoise->setChecked(stored.DisplayNoise);
  View->HTMLCheckBoxACPR->setChecked(stored.DisplayACPR);
  OverrideGroup->SwitchOverrideOff();
  Constructed = Controls->Constructed = true;
}

TFormFFTReadouts::~TFormFFTReadouts() {
  { const TMethodLog log(Logger, "TFormFFTReadouts destructor"); }
  ReleaseModuleLogger(Logger);
}

void TFormFFTReadouts::UpdateDisplay(const TFFTStatistics& s) {
  const TMethodLog log(Logger, "UpdateDisplay");
  const bool integrated = forms_.FFTControls && forms_.FFTControls->Settings.Integrated;
  TToneReadoutGroup::Tone tone;
  tone.Amplitude = s.FundamentalAmplitude;
  tone.Frequency = s.FundamentalFrequency;
  tone.Bin = s.FundamentalBin;
  tone.Harmonics = integrated ? &s.IntegratedHarmonics : &s.PeakHarmonics;
  const bool dBFS = forms_.Context.Window == nullptr || forms_.Context.Window->GetdBUnits() == 1;
  Readouts->UpdateDisplay(s, tone, integrated ? s.IntegratedSFDR : s.PeakSFDR, dBFS);
  if (forms_.ACPRReadouts)
    forms_.ACPRReadouts->UpdateDisplay();
}

void TFormFFTReadouts::ResetDisplay() {
  Readouts->ResetDisplay();
  if (Constructed && forms_.ACPRReadouts)
    forms_.ACPRReadouts->ResetDisplay();
}
