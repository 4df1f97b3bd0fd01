#pragma once

#include "kr5/core/CommonUtility.h"

#include <QString>

#include <array>

class TChannelDataLink;
class TReadoutServices;
class TSetDockSiteState;

// What the plot windows and their channels read of the program around them:
// the data link, the folders and the settings they start with. Filled by the
// unit that creates plot windows; every member may stay empty in a test.
// What they tell the top or ask of it goes through the Session.
struct TPlotEnvironment {
  TChannelDataLink* DataLink = nullptr;
  // The FFT controls' and readout panels' view of the program.
  TReadoutServices* ReadoutServices = nullptr;

  // Folders, each ending with '/'. A file command that picks another one
  // keeps it here and tells the Session.
  QString DataFolder;
  QString ChannelPath;
  QString PlotPath;
  QString ImagePath;
  QString ExportPath;
  QString QuickAccessPath;
  QString DataDumpPath;

  // The data module's list of tool panels that accept docked windows, which
  // the window's tool panel joins while the window lives; none in a test.
  TSetDockSiteState* DockPanelList = nullptr;

  // The largest sample width for which a plot's histogram button is enabled.
  int MaxHistogramSampleWidth = 16;
  // The data module's "this captured block is logged" flag; a plot uses its
  // own when none is given.
  bool* FFTStatsLogged = nullptr;

  // The colours a printed plot takes (0x00BBGGRR), as the settings' print
  // section holds them when the window is made.
  TColor PrintBackgroundColor = 0xFFFFFF;
  TColor PrintGridColor = 0x808080;
  std::array<TColor, 4> PrintChannelColors{0x0000FF, 0x800000, 0x008000, 0x800080};
};
