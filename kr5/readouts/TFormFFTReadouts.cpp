/*
 * Shows one tone's figures: the base form calls the two overrides below, and each hands its work
 * to the single tone group that the constructor places above the shared settings.
 */
#include "kr5/readouts/TFormFFTReadouts.h"

#include "kr5/core/TMethodLog.h"
#include "kr5/readouts/TReadoutPanelControls.h"

#include <QVBoxLayout>

TFormFFTReadouts::TFormFFTReadouts(Session& session, TPlotReadoutForms& forms)
    : TFFTReadoutsForm(session, forms, "TFormFFTReadouts", "FFT Readouts Panel Module", QStringLiteral("FFT Readouts"),
                       false) {
  const TMethodLog log(Logger, "TFormFFTReadouts constructor");
  auto* layout = new QVBoxLayout(this);
  Readouts = new TToneReadoutGroup(QString(), this);
  layout->addWidget(Readouts);
  addSettings(*layout);
  // Raised last, here and in the settings form together, once the group and the settings are laid
  // out.
  Constructed = Controls->Constructed = true;
}

void TFormFFTReadouts::showFigures(const TFFTStatistics& s, bool integrated, bool dBFS) {
  // The SFDR follows the same integrated switch as the tone, so the two figures agree in method.
  Readouts->UpdateDisplay(s, toneOf(s, false, integrated), integrated ? s.IntegratedSFDR : s.PeakSFDR, dBFS);
}

void TFormFFTReadouts::clearFigures() { Readouts->ResetDisplay(); }
