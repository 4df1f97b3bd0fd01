#pragma once

#include "kr5/core/CommonUtility.h"
#include "kr5/plot/tools/PlotTool.h"

#include <QColor>

#include <array>
#include <vector>

struct TPlotEnvironment;

// Printing the plot in the print colours, and copying it to the clipboard.
// While the surface prints, the background, grids, axes and channels take
// the print colours; afterwards they get the colours shown before.
class PlotPrintTool : public PlotTool {
public:
  // The print colours are the environment's, one a channel of the window.
  PlotPrintTool(TFormPlot& window, kr::PlotSurface& surface, const TPlotEnvironment& environment, int channelCount);

  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void DataChanged(bool hasPoints) override;

  void ActionPrintPlotExecute();
  void ActionCopyToClipboardExecute();
  void PlotBeforePrint();
  void PlotAfterPrint();

  TColor PrintBackgroundColor = 0xFFFFFF;
  TColor PrintGridColor = 0x808080;
  std::vector<TColor> PrintChannelColors;
  std::vector<TColor> SavedChannelColors;

private:
  // The screen colours a print replaces: background start and stop, major
  // grid, minor grid, axis; and the channels' traces as shown.
  std::array<TColor, 5> saved_{};
  std::vector<QColor> savedTraceColors_;
};
