#pragma once

#include "kr5/plot/tools/PlotTool.h"

#include <memory>
#include <span>

// One tool of the plot window: its name and how it is made. The window makes
// every tool of the list in its order and hands them the pointer, the keys
// and its changes in that order; a new tool is one row here plus its own
// files.
struct PlotToolRow {
  const char* Name;
  std::unique_ptr<PlotTool> (*Make)(TFormPlot& window, kr::PlotSurface& surface);
};

std::span<const PlotToolRow> PlotToolList();
