#pragma once

#include "kr5/channels/TPlotReadouts.h"

#include <memory>

class QWidget;
class TFormACPRReadouts;
class TFormFFT2ToneReadouts;
class TFormFFTControls;
class TFormFFTReadouts;
class TFormPlotChannel;
class TReadoutServices;
class TStandaloneReadoutServices;
struct TPlotContext;

// The readout forms of one plot window and the record through which they
// reach each other, the plot and its channels. The channels feed it as their
// plain readout set; it passes what they report on to the forms. It makes
// the FFT controls first, then the FFT, ACPR and two-tone readout panels,
// and frees them in the opposite order.
class TPlotReadoutForms : public TPlotReadouts {
public:
  // services: the program's, or none for a plot made alone (it keeps its
  // own). The context must outlive the record.
  TPlotReadoutForms(TPlotContext& context, TReadoutServices* services, bool* fftStatsLogged);
  ~TPlotReadoutForms() override;

  void UpdateFFT(const FFTStatsSnapshot& snapshot, bool twoTone) override;
  void ResetDisplay() override;
  int MeasureACPR() override;

  // The plot's channels in list order, without the empty entries.
  std::vector<TFormPlotChannel*> PlotChannels() const;
  TFormPlotChannel* ActiveChannel() const;
  QWidget* PlotWidget() const;

  TPlotContext& Context;

private:
  std::unique_ptr<TStandaloneReadoutServices> ownServices_;

public:
  TReadoutServices& Services;
  TFormFFTControls* FFTControls = nullptr;
  TFormFFTReadouts* FFTReadouts = nullptr;
  TFormACPRReadouts* ACPRReadouts = nullptr;
  TFormFFT2ToneReadouts* FFT2ToneReadouts = nullptr;
};
