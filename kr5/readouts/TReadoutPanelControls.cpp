#include "kr5/readouts/TReadoutPanelControls.h"

#include "kr5/readouts/TFFTViewControls.h"
#include "kr5/readouts/TFormACPRReadouts.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotWindowServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

TReadoutPanelControls::TReadoutPanelControls(TPlotReadoutForms& forms, TFFTViewControls& view, Kind kind,
                                             QObject* parent)
    : QObject(parent), forms_(forms), view_(view), kind_(kind) {
  connect(view.HTMLCheckBoxHarmonicLabels, &QCheckBox::clicked, this,
          &TReadoutPanelControls::HTMLCheckBoxHarmonicLabelsClick);
  connect(view.HTMLCheckBoxNoise, &QCheckBox::clicked, this, &TReadoutPanelControls::HTMLCheckBoxNoiseClick);
  connect(view.HTMLCheckBoxACPR, &QCheckBox::clicked, this, &TReadoutPanelControls::HTMLCheckBoxACPRClick);
  connect(view.HTMLRadioButtonFrequency, &QRadioButton::clicked, this,
          &TReadoutPanelControls::HTMLRadioButtonXAxisUnitsClick);
  connect(view.HTMLRadioButtonBins, &QRadioButton::clicked, this,
          &TReadoutPanelControls::HTMLRadioButtonXAxisUnitsClick);
  connect(view.HTMLRadioButtondBFS, &QRadioButton::clicked, this, &TReadoutPanelControls::HTMLRadioButtondBFSClick);
  connect(view.HTMLRadioButtondBc, &QRadioButton::clicked, this, &TReadoutPanelControls::HTMLRadioButtondBcClick);
  connect(view.AdvOfficeComboBoxFFTWindow, &QComboBox::activated, this,
          &TReadoutPanelControls::AdvOfficeComboBoxFFTWindowChange);
  connect(view.HTMLCheckBoxIgnoreExclusionMasks, &QCheckBox::clicked, this,
          &TReadoutPanelControls::HTMLCheckBoxIgnoreExclusionMasksClick);
}

void TReadoutPanelControls::HTMLCheckBoxHarmonicLabelsClick() {
  if (forms_.FFTControls)
    forms_.FFTControls->SetDisplayHarmonics(view_.HTMLCheckBoxHarmonicLabels->isChecked());
}

void TReadoutPanelControls::HTMLCheckBoxNoiseClick() {
  if (forms_.FFTControls)
    forms_.FFTControls->SetDisplayNoise(view_.HTMLCheckBoxNoise->isChecked());
}

void TReadoutPanelControls::HTMLCheckBoxACPRClick() {
  if (forms_.FFTControls)
    forms_.FFTControls->SetDisplayACPR(view_.HTMLCheckBoxACPR->isChecked());
}

void TReadoutPanelControls::HTMLRadioButtonXAxisUnitsClick() {
  if (forms_.FFTControls && (Constructed || kind_ == Kind::ACPRReadouts))
    forms_.FFTControls->SetXAxisFrequency(view_.HTMLRadioButtonFrequency->isChecked());
}

void TReadoutPanelControls::HTMLRadioButtondBFSClick() { setdBUnits(1); }
void TReadoutPanelControls::HTMLRadioButtondBcClick() { setdBUnits(0); }

void TReadoutPanelControls::setdBUnits(int units) {
  if (forms_.FFTControls == nullptr || (!Constructed && kind_ == Kind::FFTReadouts))
    return;
  forms_.FFTControls->SetdBUnits(units);
  if (kind_ == Kind::FFTReadouts && forms_.Context.Window)
    forms_.Context.Window->SetdBUnits(units);
}

void TReadoutPanelControls::AdvOfficeComboBoxFFTWindowChange() {
  if (forms_.FFTControls == nullptr)
    return;
  forms_.FFTControls->SelectWindow(view_.AdvOfficeComboBoxFFTWindow->currentIndex());
  if (kind_ == Kind::ACPRReadouts && forms_.ACPRReadouts)
    forms_.ACPRReadouts->UpdateDisplay();
}

void TReadoutPanelControls::HTMLCheckBoxIgnoreExclusionMasksClick() {
  if (forms_.FFTControls == nullptr || !Constructed)
    return;
  forms_.FFTControls->SetIgnoreExclusionMasks(view_.HTMLCheckBoxIgnoreExclusionMasks->isChecked());
  // On the ACPR panel the switch takes effect at the next calculation.
  if (kind_ == Kind::ACPRReadouts)
    return;
  for (TFormPlotChannel* channel : forms_.PlotChannels())
    channel->RecalculateFFT();
}
