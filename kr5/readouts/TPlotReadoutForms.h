#pragma once

#include "kr5/channels/TPlotReadouts.h"

#include <memory>

class QTabWidget;
class QWidget;
class Session;
class TFormACPRReadouts;
class TFormFFT2ToneReadouts;
class TFormFFTControls;
class TFormFFTReadouts;
class TFormHistogramReadouts;
class TFormINLDNLReadouts;
class TFormPlotReadoutsPanel;
class TFormTimeDomainReadouts;
class TFormPlotChannel;
class TReadoutServices;
class TStandaloneReadoutServices;
struct TPlotContext;

// The readout forms of one plot window and the record through which they
// reach each other, the plot and its channels. The channels feed it as their
// plain readout set; it passes what they report on to the forms. Its
// readouts panel makes the forms and enters them here.
class TPlotReadoutForms : public TPlotReadouts {
public:
  // session: the plot's way to the top, handed on to the forms. services:
  // the program's, or none for a plot made alone (it keeps its own).
  // toolTabs: the plot's tool tabs, which get the readouts, FFT controls and
  // ACPR tabs, or none. The context must outlive the record.
  TPlotReadoutForms(Session& session, TPlotContext& context, TReadoutServices* services, bool* fftStatsLogged,
                    QTabWidget* toolTabs = nullptr);
  ~TPlotReadoutForms() override;

  void UpdateTimeDomain(const TGeneralStats& stats, int dataPoints) override;
  void UpdateHistogram(const THistogramResults& results, int dataPoints) override;
  void UpdateINLDNL(const TINLDNLStatistics& results, int plotType) override;
  void UpdateFFT(const FFTStatsSnapshot& snapshot, bool twoTone) override;
  void ResetDisplay() override;
  int MeasureACPR() override;

  // The plot's channels in list order, without the empty entries.
  std::vector<TFormPlotChannel*> PlotChannels() const;
  TFormPlotChannel* ActiveChannel() const;
  QWidget* PlotWidget() const;

  Session& AppSession;
  TPlotContext& Context;

private:
  std::unique_ptr<TStandaloneReadoutServices> ownServices_;

public:
  TReadoutServices& Services;
  TFormFFTControls* FFTControls = nullptr;
  TFormFFTReadouts* FFTReadouts = nullptr;
  TFormACPRReadouts* ACPRReadouts = nullptr;
  TFormFFT2ToneReadouts* FFT2ToneReadouts = nullptr;
  TFormHistogramReadouts* HistogramReadouts = nullptr;
  TFormINLDNLReadouts* INLDNLReadouts = nullptr;
  TFormTimeDomainReadouts* TimeDomainReadouts = nullptr;
  TFormPlotReadoutsPanel* Panel = nullptr;
};
