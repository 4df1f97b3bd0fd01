/*
 * Copies what the overlays need out of the channel, its plot context and its plot, so one update
 * works from a single consistent set of values.
 */
#include "kr5/channels/overlays/ChannelMarkView.h"

#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "platform/plot/PlotSurface.h"

ChannelMarkView MarkViewOf(const TFormPlotChannel& channel) {
  ChannelMarkView view;
  view.Shown = channel.Active && channel.PlotChannel && channel.PlotChannel->Visible();
  view.HasPoints = !channel.Model.PlotData.Y.empty();
  view.PlotType = channel.PlotContext->PlotType;
  if (channel.PlotContext->FFTControls)
    view.Settings = *channel.PlotContext->FFTControls;
  view.MarkColor = TFormPlotChannel::ToQColor(channel.InvertedColor);
  const QColor stop = channel.Plot->BackgroundStopColor();
  // TColor holds red in the lowest byte, then green, then blue, so the shifts must keep this order
  // to match InvertedColor in the blend.
  const TColor background =
      static_cast<TColor>(stop.red()) | static_cast<TColor>(stop.green()) << 8 | static_cast<TColor>(stop.blue()) << 16;
  view.BandColor = TFormPlotChannel::ToQColor(BlendColors(channel.InvertedColor, background, 0.7));
  view.BinWidth = channel.Model.BinWidth;
  return view;
}
