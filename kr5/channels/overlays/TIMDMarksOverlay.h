#pragma once

#include "kr5/channels/overlays/TChannelOverlay.h"
#include "kr5/channels/overlays/TIMDMarker.h"

#include <QColor>
#include <QString>

#include <array>

class TFormPlotChannel;

// The intermodulation marks of a channel: a line and a label for every
// product of its peak and integrated IMD tables. Set 0 is the peak table, 1
// the integrated; a product's MarkerIndex names its mark in the second-order
// (2) or third-order (4) marks of its set.
class TIMDMarksOverlay : public TChannelOverlay {
public:
  TIMDMarksOverlay(const TFormPlotChannel& channel, QColor penColor, QString channelName);

  void Attach(kr::PlotSurface& plot, int layer) override;
  // Shows the second- and third-order products of the chosen method, each
  // order while its switch is on, on a two-tone plot of the active, visible
  // channel; every other mark hides.
  void Update(const TChannelModel& model) override;
  void SetShown(bool shown) override;

  std::array<std::array<TIMDMarker, 2>, 2> Marks2{};
  std::array<std::array<TIMDMarker, 4>, 2> Marks3{};

private:
  void hideAll();

  const TFormPlotChannel& channel_;
  kr::PlotSurface* plot_ = nullptr;
  QColor penColor_;
  QString channelName_;
};
