#pragma once

#include "kr5/readouts/TFFTReadoutsForm.h"

// "FFT Readouts": the one-tone figures of the channel that reported last,
// with the plot's shared FFT settings below them. It keeps no figures of its
// own; every refresh also refreshes the plot's ACPR panel.
class TFormFFTReadouts : public TFFTReadoutsForm {
public:
  // session: where the panel hears of the program's changes and asks for its
  // switches.
  TFormFFTReadouts(Session& session, TPlotReadoutForms& forms);

  TToneReadoutGroup* Readouts;

protected:
  void showFigures(const TFFTStatistics& s, bool integrated, bool dBFS) override;
  void clearFigures() override;
};
