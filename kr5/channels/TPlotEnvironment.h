#pragma once

#include <QString>

#include <functional>

class TChannelDataLink;
struct TPlotInfo;

// What the plot windows and their channels take from the program around
// them: the data link, the folders and settings they read and the main
// window's commands they call. Filled by the unit that creates plot windows;
// every member may stay empty in a test.
struct TPlotEnvironment {
  TChannelDataLink* DataLink = nullptr;

  // Folders, each ending with '/'.
  QString DataFolder;
  QString ChannelPath;
  QString PlotPath;
  QString ExportPath;
  QString QuickAccessPath;
  QString DataDumpPath;

  // The largest sample width for which a plot's histogram button is enabled.
  int MaxHistogramSampleWidth = 16;
  // The data module's "this captured block is logged" flag; a plot uses its
  // own when none is given.
  bool* FFTStatsLogged = nullptr;

  // The data module's channel folder follows the one the channel file
  // commands and dialogs last used (ChannelPath above is updated with it).
  std::function<void(const QString& folder)> SetChannelPath;
  // The settings' import file of a plot's channel (plot number, channel).
  std::function<QString(int plot, int channel)> ReadChannelImportFileName;
  // Unchecks the main window's continuous acquisition: a block that cannot
  // be analysed ends a continuous capture.
  std::function<void()> StopContinuousAcquisition;
  // The main window's end of a plot window it no longer has to free: the
  // window tells it from its destructor with its record.
  std::function<void(TPlotInfo* plot)> PlotDestroyed;
  // The capture panel's number of buffers to average for FFT displays.
  std::function<int()> FFTAverageCount;
  // The main window's FFT averaging switch (button and check box).
  std::function<void(bool on)> SetFFTAveraging;
};
