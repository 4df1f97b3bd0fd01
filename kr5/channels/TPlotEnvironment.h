#pragma once

#include "kr5/channels/import/TImportSettings.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TMethodCallback.h"

#include <QString>

#include <array>
#include <functional>

class TChannelDataLink;
class TFormPlotChannel;
class TReadoutServices;
struct TPlotInfo;

// What the plot windows and their channels take from the program around
// them: the data link, the folders and settings they read and the main
// window's commands they call. Filled by the unit that creates plot windows;
// every member may stay empty in a test.
struct TPlotEnvironment {
  TChannelDataLink* DataLink = nullptr;
  // The FFT controls' and readout panels' view of the program.
  TReadoutServices* ReadoutServices = nullptr;

  // Folders, each ending with '/'.
  QString DataFolder;
  QString ChannelPath;
  QString PlotPath;
  QString ImagePath;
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
  // Likewise for the plot-data and the image folder.
  std::function<void(const QString& folder)> SetPlotPath;
  std::function<void(const QString& folder)> SetImagePath;
  // The settings' import file of a plot's channel (plot number, channel).
  std::function<QString(int plot, int channel)> ReadChannelImportFileName;
  std::function<void(int plot, int channel, const QString& fileName)> WriteChannelImportFileName;
  // The ASCII import's settings, read when an import starts and written
  // back after it.
  std::function<TImportSettings()> ReadImportSettings;
  std::function<void(const TImportSettings&)> WriteImportSettings;
  // Unchecks the main window's continuous acquisition: a block that cannot
  // be analysed ends a continuous capture.
  std::function<void()> StopContinuousAcquisition;
  // A channel has analyses running on its worker (true) or none any more
  // (false); a capture waits with its next block until none has.
  std::function<void(bool busy)> AnalysisBusy;
  // Shows a notice in the main window's alert window, which does not wait
  // for the user (a channel's block that cannot be analysed as asked).
  std::function<void(const QString& text)> ShowNotice;
  // The main window's end of a plot window it no longer has to free: the
  // window tells it from its destructor with its record.
  std::function<void(TPlotInfo* plot)> PlotDestroyed;
  // The board manager's hardware-changed registry (a callback registered
  // runs once at once) and the number of DAC DUTs its last scan found.
  std::function<void(const TMethodCallback&)> RegisterHardwareChangedCallback;
  std::function<void(const TMethodCallback&)> UnRegisterHardwareChangedCallback;
  std::function<int()> DACDeviceCount;
  // Work of the channel that lies outside the plot window: importing an
  // ASCII data file again into a channel, and sending a channel's samples
  // to the DAC. While one is missing, its commands stay disabled.
  std::function<void(TFormPlotChannel& channel, const QString& fileName)> ImportChannelFile;
  std::function<void(TFormPlotChannel& channel)> SendChannelToDAC;
  // The colours a printed plot takes (0x00BBGGRR), as the settings' print
  // section holds them when the window is made.
  TColor PrintBackgroundColor = 0xFFFFFF;
  TColor PrintGridColor = 0x808080;
  std::array<TColor, 4> PrintChannelColors{0x0000FF, 0x800000, 0x008000, 0x800080};
  // The capture panel's number of buffers to average for FFT displays.
  std::function<int()> FFTAverageCount;
  // Shows a short rich-text note in the message window's alert.
  std::function<void(const QString& text)> ShowAlert;
  // Whether the main window's FFT averaging button and the capture panel's
  // check box may be used; either way they are switched off.
  std::function<void(bool allowed)> AllowFFTAveraging;
  // The main window's FFT averaging switch (button and check box).
  std::function<void(bool on)> SetFFTAveraging;
};
