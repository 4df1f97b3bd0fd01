#pragma once

#include "kr5/channelmodel/PlotDataContext.h"

#include <vector>

class QCheckBox;
class TFormPlotChannel;
class TPlotReadouts;
class TPlotWindowServices;
struct AnnotationInfo;
namespace kr {
class PlotSurface;
}

// The record a plot window shares with its channels panel and channels: the
// data their models read too, then the plot surface, the window's lists, its
// readouts and the plot-wide values the channels keep. Embedded in the
// window.
struct TPlotContext : PlotDataContext {
  TPlotReadouts* Readouts = nullptr;
  // Filled by the channels panel.
  QCheckBox* AutoHideCheckBox = nullptr;
  kr::PlotSurface* Plot = nullptr;
  std::vector<AnnotationInfo*>* Annotations = nullptr;
  std::vector<TFormPlotChannel*>* Channels = nullptr;
  TPlotWindowServices* Window = nullptr;
  // Points last sent to the plot by a channel.
  int PointCount = 0;
};
