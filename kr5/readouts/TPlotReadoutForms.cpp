/*
 * Results from the channels go first to the base class and then to the form that displays them.
 * Construction settles the services and then makes the panel, which fills in the form pointers
 * that the update methods use without a null test. The lookups for channels, window and plot
 * widget read Context at each call, so they follow later changes to it.
 */
#include "kr5/readouts/TPlotReadoutForms.h"

#include "kr5/analysis/ACPRChannelPower.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "kr5/readouts/TFormACPRReadouts.h"
#include "kr5/readouts/TFormFFT2ToneReadouts.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TFormFFTReadouts.h"
#include "kr5/readouts/TFormHistogramReadouts.h"
#include "kr5/readouts/TFormINLDNLReadouts.h"
#include "kr5/readouts/TFormPlotReadoutsPanel.h"
#include "kr5/readouts/TFormTimeDomainReadouts.h"
#include "kr5/readouts/TStandaloneReadoutServices.h"
#include "platform/plot/PlotSurface.h"

namespace {

TReadoutServices& chosen(Session& session, TReadoutServices* given, std::unique_ptr<TStandaloneReadoutServices>& own) {
  // Services that were passed in stay the caller's; otherwise the new object is stored in own,
  // which keeps it alive behind the returned reference.
  if (given)
    return *given;
  own = std::make_unique<TStandaloneReadoutServices>(session);
  return *own;
}

} // namespace

// ownServices_ must stay declared ahead of Services: members are initialised in declaration order,
// and chosen stores into ownServices_ while Services is being bound.
TPlotReadoutForms::TPlotReadoutForms(Session& session, TPlotContext& context, TReadoutServices* services,
                                     bool* fftStatsLogged, QTabWidget* toolTabs)
    : TPlotReadouts(fftStatsLogged), AppSession(session), Context(context),
      Services(chosen(session, services, ownServices_)) {
  // Made in the body because the panel's constructor already reads AppSession and Context and
  // writes the form pointers of this record.
  Panel = new TFormPlotReadoutsPanel(*this, toolTabs);
}

// The panel's destructor deletes the forms and clears their pointers in this record, so it has to
// run while the members still exist.
TPlotReadoutForms::~TPlotReadoutForms() { delete Panel; }

void TPlotReadoutForms::UpdateTimeDomain(const TGeneralStats& stats, int dataPoints) {
  TPlotReadouts::UpdateTimeDomain(stats, dataPoints);
  TimeDomainReadouts->UpdateDisplay(stats, dataPoints);
}

void TPlotReadoutForms::UpdateHistogram(const THistogramResults& results, int dataPoints) {
  TPlotReadouts::UpdateHistogram(results, dataPoints);
  HistogramReadouts->UpdateDisplay(results, dataPoints);
}

void TPlotReadoutForms::UpdateINLDNL(const TINLDNLStatistics& results, int plotType) {
  TPlotReadouts::UpdateINLDNL(results, plotType);
  INLDNLReadouts->UpdateDisplay(results, plotType);
}

void TPlotReadoutForms::UpdateFFT(const FFTStatsSnapshot& snapshot, bool twoTone) {
  TPlotReadouts::UpdateFFT(snapshot, twoTone);
  // Only the form of the matching kind is written; the other keeps its texts until its own update
  // or a reset.
  if (twoTone)
    FFT2ToneReadouts->UpdateDisplay(snapshot);
  else
    FFTReadouts->UpdateDisplay(snapshot);
}

void TPlotReadoutForms::ResetDisplay() {
  TPlotReadouts::ResetDisplay();
  FFTReadouts->ResetDisplay();
  FFT2ToneReadouts->ResetDisplay();
  HistogramReadouts->ResetDisplay();
  INLDNLReadouts->ResetDisplay();
  TimeDomainReadouts->ResetDisplay();
}

int TPlotReadoutForms::MeasureACPR() {
  const int result = TPlotReadouts::MeasureACPR();
  // Set after every measurement, so a later result other than acprOutOfRange takes the error mark
  // away again.
  ACPRReadouts->SetRangeError(result == acprOutOfRange);
  return result;
}

// Without a channel list the result is empty, so callers can loop over it untested. A list of
// null, A, null, B gives A, B.
std::vector<TFormPlotChannel*> TPlotReadoutForms::PlotChannels() const {
  std::vector<TFormPlotChannel*> channels;
  if (Context.Channels)
    for (TFormPlotChannel* channel : *Context.Channels)
      if (channel)
        channels.push_back(channel);
  return channels;
}

// Null when the plot has no window, so callers must test the result.
TFormPlotChannel* TPlotReadoutForms::ActiveChannel() const {
  return Context.Window ? Context.Window->GetActiveChannel() : nullptr;
}

QWidget* TPlotReadoutForms::PlotWidget() const { return Context.Plot; }
