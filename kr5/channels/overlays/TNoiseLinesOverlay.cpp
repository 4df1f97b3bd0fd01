#include "kr5/channels/overlays/TNoiseLinesOverlay.h"

#include "platform/plot/PlotSurface.h"

void TNoiseLinesOverlay::Attach(kr::PlotSurface& plot, int layer) {
  auto addLine = [&plot, layer](TPlotLimitRef& line, const char* name) {
    line.LimitIndex = plot.AddLimit();
    line.Limit = plot.Limit(line.LimitIndex);
    line.Limit->SetStyle(kr::PlotLimitStyle::LineY);
    line.Limit->SetYAxisName(plot.YAxis().Name());
    line.Limit->SetUserCanMove(false);
    line.Limit->SetLayer(layer);
    line.Limit->SetPopupEnabled(false);
    line.Limit->SetEnabled(true);
    line.Limit->SetLineWidth(1);
    line.Limit->SetLineStyle(kr::PlotLineStyle::Solid);
    line.Limit->SetName(QString::fromUtf8(name));
    line.Limit->SetVisible(false);
  };
  addLine(AverageNoiseLine, "AverageNoiseLimmit");
  addLine(NoiseFloorLine, "NoiseFloorLimit");
}

// No analysis places the lines yet; they keep the place they have.
void TNoiseLinesOverlay::Update(const TChannelModel&) {}

void TNoiseLinesOverlay::SetShown(bool shown) {
  if (shown)
    return;
  for (TPlotLimitRef* line : {&AverageNoiseLine, &NoiseFloorLine})
    if (line->Limit)
      line->Limit->SetVisible(false);
}
