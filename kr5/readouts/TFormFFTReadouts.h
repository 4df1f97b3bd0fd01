#pragma once

#include "kr5/analysis/TFFTStatistics.h"

#include <QWidget>

class Session;
class TFFTViewControls;
class TMyCodeSiteObject;
class TPlotReadoutForms;
class TReadoutPanelControls;
class TSamplingRateOverrideGroup;
class TToneReadoutGroup;

// "FFT Readouts": the one-tone figures of the channel that reported last,
// with the plot's shared FFT settings below them. It keeps no figures of its
// own; every refresh also refreshes the plot's ACPR panel.
class TFormFFTReadouts : public QWidget {
public:
  // session: where the forms hear of the program's changes and ask for its
  // switches.
  TFormFFTReadouts(Session& session, TPlotReadoutForms& forms);
  ~TFormFFTReadouts() override;
  TFormFFTReadouts(const TFormFFTReadouts&) = delete;
  TFormFFTReadouts& operator=(const TFormFFTReadouts&) = delete;

  void UpdateDisplay(const TFFTStatistics& s);
  void ResetDisplay();

  bool Constructed = false;
  TToneReadoutGroup* Readouts;
  TFFTViewControls* View;
  TSamplingRateOverrideGroup* OverrideGroup;
  TReadoutPanelControls* Controls;

private:
  TPlotReadoutForms& forms_;
  TMyCodeSiteObject* Logger;
};
