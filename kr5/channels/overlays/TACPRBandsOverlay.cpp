/*
 * Draws the ACPR channel edges as hatched bands on the X axis. Attach creates the hidden limits
 * once; each Update reads the edges from the plot's shared read-outs rather than from the model it
 * is given, scales them to the axis units and shows the bands. When a condition for showing them
 * fails, Update hides them all through SetShown.
 */
#include "kr5/channels/overlays/TACPRBandsOverlay.h"

#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/overlays/ChannelMarkView.h"
#include "platform/plot/PlotSurface.h"

#include <utility>

TACPRBandsOverlay::TACPRBandsOverlay(const TFormPlotChannel& channel) : channel_(channel) {}

void TACPRBandsOverlay::Attach(kr::PlotSurface& plot, int layer) {
  for (TPlotLimitRef& band : Bands) {
    band.LimitIndex = plot.AddLimit();
    band.Limit = plot.Limit(band.LimitIndex);
    band.Limit->SetStyle(kr::PlotLimitStyle::BandX);
    band.Limit->SetXAxisName(plot.XAxis().Name());
    band.Limit->SetUserCanMove(false);
    band.Limit->SetLayer(layer);
    band.Limit->SetPopupEnabled(false);
    band.Limit->SetEnabled(true);
    band.Limit->SetLineWidth(2);
    band.Limit->SetLineStyle(kr::PlotLineStyle::Solid);
    band.Limit->SetFillStyle(Qt::FDiagPattern);
    band.Limit->SetVisible(false);
  }
}

void TACPRBandsOverlay::Update(const TChannelModel&) {
  const ChannelMarkView view = MarkViewOf(channel_);
  const TPlotReadouts* readouts = channel_.PlotContext->Readouts;
  // In bins the edges are divided by the bin width, which a channel without
  // a spectrum does not have yet.
  const double divisor = view.Settings.XAxisFrequency ? 1.0 : view.BinWidth;
  // The read-outs and the divisor are tested here, before the code below dereferences the one and
  // divides by the other.
  if (!(view.Spectrum() && view.Settings.DisplayACPR && view.Shown && view.HasPoints) || readouts == nullptr ||
      divisor <= 0.0) {
    SetShown(false);
    return;
  }
  const TACPRData& acpr = readouts->ACPR;
  // The order fixes which entry of Bands shows which channel: own channel first, then lower and
  // upper adjacent, then lower and upper alternate.
  const std::array<std::pair<double, double>, kBands> edges{{{acpr.ChannelLow, acpr.ChannelHigh},
                                                             {acpr.LowerLow, acpr.LowerHigh},
                                                             {acpr.UpperLow, acpr.UpperHigh},
                                                             {acpr.AltLowerLow, acpr.AltLowerHigh},
                                                             {acpr.AltUpperLow, acpr.AltUpperHigh}}};
  for (std::size_t i = 0; i < Bands.size(); ++i) {
    kr::PlotLimit* band = Bands[i].Limit;
    if (band == nullptr)
      continue;
    // With a bin width of 500 Hz, an edge at 1 MHz lands on bin 2000; on a frequency axis the
    // divisor is 1 and the edge stays in Hz.
    band->SetLine1Position(edges[i].first / divisor);
    band->SetLine2Position(edges[i].second / divisor);
    band->SetColor(view.BandColor);
    band->SetVisible(true);
  }
}

// Showing does nothing here, since only Update knows whether the bands have valid edges; they
// reappear with the next update.
void TACPRBandsOverlay::SetShown(bool shown) {
  if (shown)
    return;
  for (TPlotLimitRef& band : Bands)
    if (band.Limit)
      band.Limit->SetVisible(false);
}
