#include "kr5/channels/overlays/TACPRBandsOverlay.h"

#include "platform/plot/PlotSurface.h"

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

// No analysis places the bands yet; they keep the place they have.
void TACPRBandsOverlay::Update(const TChannelModel&) {}

void TACPRBandsOverlay::SetShown(bool shown) {
  if (shown)
    return;
  for (TPlotLimitRef& band : Bands)
    if (band.Limit)
      band.Limit->SetVisible(false);
}
