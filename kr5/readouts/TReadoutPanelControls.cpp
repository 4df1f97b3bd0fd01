/*
 * Turns a panel's switches, radio buttons and window list into calls on the plot's FFT controls.
 * The constructor connects the widgets of one view, and each handler reads the new value from its
 * argument or from that view and passes it on. The handlers do nothing while FFTControls is null,
 * and some also wait for Constructed, depending on the panel's kind.
 */
#include "kr5/readouts/TReadoutPanelControls.h"

#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/readouts/TFFTViewControls.h"
#include "kr5/readouts/TFormACPRReadouts.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TPlotReadoutForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

TReadoutPanelControls::TReadoutPanelControls(TPlotReadoutForms& forms, TFFTViewControls& view, Kind kind,
                                             QObject* parent)
    : QObject(parent), forms_(forms), view_(view), kind_(kind) {
  // Toggled, not clicked: a screen reader's toggle switches them too.
  connect(view.HTMLCheckBoxHarmonicLabels, &QCheckBox::toggled, this,
          &TReadoutPanelControls::HTMLCheckBoxHarmonicLabelsClick);
  connect(view.HTMLCheckBoxNoise, &QCheckBox::toggled, this, &TReadoutPanelControls::HTMLCheckBoxNoiseClick);
  connect(view.HTMLCheckBoxACPR, &QCheckBox::toggled, this, &TReadoutPanelControls::HTMLCheckBoxACPRClick);
  // Clicked is not emitted by setChecked, so a value that code writes into these radio buttons
  // does not run the handlers again.
  connect(view.HTMLRadioButtonFrequency, &QRadioButton::clicked, this,
          &TReadoutPanelControls::HTMLRadioButtonXAxisUnitsClick);
  connect(view.HTMLRadioButtonBins, &QRadioButton::clicked, this,
          &TReadoutPanelControls::HTMLRadioButtonXAxisUnitsClick);
  connect(view.HTMLRadioButtondBFS, &QRadioButton::clicked, this, &TReadoutPanelControls::HTMLRadioButtondBFSClick);
  connect(view.HTMLRadioButtondBc, &QRadioButton::clicked, this, &TReadoutPanelControls::HTMLRadioButtondBcClick);
  // Activated reports a choice made by the user, not an index set from code, so updating the list
  // does not select the window anew.
  connect(view.AdvOfficeComboBoxFFTWindow, &QComboBox::activated, this,
          &TReadoutPanelControls::AdvOfficeComboBoxFFTWindowChange);
  connect(view.HTMLCheckBoxIgnoreExclusionMasks, &QCheckBox::clicked, this,
          &TReadoutPanelControls::HTMLCheckBoxIgnoreExclusionMasksClick);
}

// A switch set to what the controls hold already (the panel made with the
// stored settings) changes nothing.
void TReadoutPanelControls::HTMLCheckBoxHarmonicLabelsClick(bool on) {
  // Toggled is emitted for setChecked too, so this comparison is what stops an echo: with
  // DisplayHarmonicLabels already true, an incoming true ends here.
  if (forms_.FFTControls && on != forms_.FFTControls->Settings.DisplayHarmonicLabels)
    forms_.FFTControls->SetDisplayHarmonics(on);
}

void TReadoutPanelControls::HTMLCheckBoxNoiseClick(bool on) {
  if (forms_.FFTControls && on != forms_.FFTControls->Settings.DisplayNoise)
    forms_.FFTControls->SetDisplayNoise(on);
}

void TReadoutPanelControls::HTMLCheckBoxACPRClick(bool on) {
  if (forms_.FFTControls && on != forms_.FFTControls->Settings.DisplayACPR)
    forms_.FFTControls->SetDisplayACPR(on);
}

void TReadoutPanelControls::HTMLRadioButtonXAxisUnitsClick() {
  // One handler serves both buttons by reading only Frequency: checked asks for a frequency axis,
  // unchecked for bins. An FFT readouts panel must be Constructed first, while an ACPR panel
  // passes the choice on at any time.
  if (forms_.FFTControls && (Constructed || kind_ == Kind::ACPRReadouts))
    forms_.FFTControls->SetXAxisFrequency(view_.HTMLRadioButtonFrequency->isChecked());
}

void TReadoutPanelControls::HTMLRadioButtondBFSClick() { setdBUnits(1); }
void TReadoutPanelControls::HTMLRadioButtondBcClick() { setdBUnits(0); }

// Takes 1 for dBFS and 0 for dBc. An FFT readouts panel ignores the call until Constructed is set;
// an ACPR panel has no such wait.
void TReadoutPanelControls::setdBUnits(int units) {
  if (forms_.FFTControls == nullptr || (!Constructed && kind_ == Kind::FFTReadouts))
    return;
  // The controls learn the unit before the plot window does, and the window step is left out when
  // the plot has none.
  forms_.FFTControls->SetdBUnits(units);
  if (kind_ == Kind::FFTReadouts && forms_.Context.Window)
    forms_.Context.Window->SetdBUnits(units);
}

void TReadoutPanelControls::AdvOfficeComboBoxFFTWindowChange() {
  if (forms_.FFTControls == nullptr)
    return;
  forms_.FFTControls->SelectWindow(view_.AdvOfficeComboBoxFFTWindow->currentIndex());
  // This follows SelectWindow so that the ACPR readouts are refreshed with the new window already
  // chosen.
  if (kind_ == Kind::ACPRReadouts && forms_.ACPRReadouts)
    forms_.ACPRReadouts->UpdateDisplay();
}

void TReadoutPanelControls::HTMLCheckBoxIgnoreExclusionMasksClick() {
  if (forms_.FFTControls == nullptr || !Constructed)
    return;
  // The setting has to be stored before the loop below, since the channels are recalculated
  // because of it.
  forms_.FFTControls->SetIgnoreExclusionMasks(view_.HTMLCheckBoxIgnoreExclusionMasks->isChecked());
  // On the ACPR panel the switch takes effect at the next calculation.
  if (kind_ == Kind::ACPRReadouts)
    return;
  for (TFormPlotChannel* channel : forms_.PlotChannels())
    channel->RecalculateFFT();
}
