#pragma once

#include <vector>

class QCheckBox;
struct TFFTControlSettings;
class TFormPlotChannel;
class TPlotReadouts;
class TPlotWindowServices;
struct AnnotationInfo;
struct TPlotEnvironment;
namespace kr {
class PlotSurface;
}

// The record a plot window shares with its channels panel and channels: the
// plot surface, the window's lists, its readouts and FFT settings, and the
// plot-wide values the channels read and keep. Embedded in the window.
struct TPlotContext {
  TPlotReadouts* Readouts = nullptr;
  TFFTControlSettings* FFTControls = nullptr;
  // Filled by the channels panel.
  QCheckBox* AutoHideCheckBox = nullptr;
  kr::PlotSurface* Plot = nullptr;
  std::vector<AnnotationInfo*>* Annotations = nullptr;
  std::vector<TFormPlotChannel*>* Channels = nullptr;
  TPlotWindowServices* Window = nullptr;
  TPlotEnvironment* Environment = nullptr;
  int DataType = 0;
  int PlotType = 1;
  // Points last sent to the plot by a channel.
  int PointCount = 0;
};
