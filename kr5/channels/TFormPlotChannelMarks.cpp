/*
 * Refreshes the marks drawn over a channel's trace from the results in its model. updateMarks runs
 * the five updates in a fixed order, and each hands the model to the overlay object that does the
 * placing. The updates can also be called singly, since none uses a value returned by another.
 */
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/TMethodLog.h"

namespace {

// Adds the channel number to a method name: "UpdateNoiseLines" and 2 give "UpdateNoiseLines (Ch
// 2)".
QString channelText(const char* name, int channel) { return QString::asprintf("%s (Ch %d)", name, channel); }

} // namespace

// In the order the plot's marks have always been refreshed after a new
// result: missing codes, ACPR bands, noise lines, harmonics, IMD products.
void TFormPlotChannel::updateMarks() {
  UpdateHistogramOverlay();
  UpdateACPRBands();
  UpdateNoiseLines();
  UpdateHarmonicMarkers();
  UpdateIMDMarkers();
}

void TFormPlotChannel::UpdateHarmonicMarkers() {
  const TMethodLog log(Logger, "UpdateHarmonicMarkers", channelText("UpdateHarmonicMarkers", ChannelIndex));
  // The colours are passed on at each update, so the hover note follows a change of the channel's
  // colour.
  HarmonicHover.SetColors(ToQColor(BaseColor), ToQColor(InvertedColor));
  HarmonicMarks.Update(Model);
}

void TFormPlotChannel::UpdateIMDMarkers() {
  const TMethodLog log(Logger, "UpdateIMDMarkers", channelText("UpdateIMDMarkers", ChannelIndex));
  IMDHover.SetColors(ToQColor(BaseColor), ToQColor(InvertedColor));
  IMDMarks.Update(Model);
}

void TFormPlotChannel::UpdateACPRBands() {
  const TMethodLog log(Logger, "UpdateACPRBands", channelText("UpdateACPRBands", ChannelIndex));
  ACPRBands.Update(Model);
}

void TFormPlotChannel::UpdateNoiseLines() {
  const TMethodLog log(Logger, "UpdateNoiseLines", channelText("UpdateNoiseLines", ChannelIndex));
  NoiseLines.Update(Model);
}

void TFormPlotChannel::UpdateHistogramOverlay() {
  const TMethodLog log(Logger, "UpdateHistogramOverlay", channelText("UpdateHistogramOverlay", ChannelIndex));
  MissingCodes.Update(Model);
}
