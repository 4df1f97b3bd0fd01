/*
 * Adds two horizontal lines to the plot in Attach, hidden, and from then on moves, colours and
 * shows them in Update at the noise levels of the model. Both lines show together or hide
 * together. They are reached through the pointers kept at Attach, which are tested before use, so
 * Update and SetShown change nothing before it.
 */
#include "kr5/channels/overlays/TNoiseLinesOverlay.h"

#include "kr5/channelmodel/TChannelModel.h"
#include "kr5/channels/overlays/ChannelMarkView.h"
#include "platform/plot/PlotSurface.h"

#include <utility>

TNoiseLinesOverlay::TNoiseLinesOverlay(const TFormPlotChannel& channel) : channel_(channel) {}

void TNoiseLinesOverlay::Attach(kr::PlotSurface& plot, int layer) {
  // The two lines differ only in name; they start hidden because they have no level yet.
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

void TNoiseLinesOverlay::Update(const TChannelModel& model) {
  const ChannelMarkView view = MarkViewOf(channel_);
  if (!(view.Spectrum() && view.Settings.DisplayNoise && view.Shown && view.HasPoints)) {
    SetShown(false);
    return;
  }
  const std::pair<TPlotLimitRef*, double> lines[] = {{&AverageNoiseLine, model.FFTStatistics.AverageNoise},
                                                     {&NoiseFloorLine, model.FFTStatistics.NoiseFloor}};
  for (const auto& [line, level] : lines) {
    if (line->Limit == nullptr)
      continue;
    // Level and colour are set before the line shows, so it does not appear at its former place.
    line->Limit->SetLine1Position(level);
    line->Limit->SetColor(view.MarkColor);
    line->Limit->SetVisible(true);
  }
}

void TNoiseLinesOverlay::SetShown(bool shown) {
  // True is ignored: the level and the conditions for showing are known only to Update.
  if (shown)
    return;
  for (TPlotLimitRef* line : {&AverageNoiseLine, &NoiseFloorLine})
    if (line->Limit)
      line->Limit->SetVisible(false);
}
