#pragma once

#include "kr5/acquisition/TADCChannelInfo.h"
#include "kr5/acquisition/TDACChannelInfo.h"
#include "kr5/acquisition/TRegisterTabPage.h"
#include "krdll/api/krdll_defs.h"

#include <QString>
#include <QTabBar>

#include <memory>
#include <vector>

// One device under test on a board, as the hardware scan read it. Its
// channel records are those of its kind: ADCChannelInfo for an ADC DUT,
// DACChannelInfo for a DAC DUT, ChannelCount of them; the other list stays
// empty. The records are made once per scan and never resized, so pointers
// into them stay valid until the next scan or close.
struct TDUTInfo {
  QString Name;
  int Index = 0; // the DUT's position on its board, also its handle
  int Type = 0;  // 1 ADC, 0 DAC
  int ChannelsFound = 0;
  bool FPGATemp = false;
  KrVersionNumber DUTVersion{};
  KrVersionNumber DUTScriptVersion{};
  KrVersionNumber ImageMapVersion{};
  int FirstVisibleTab = 0; // -1 when no register tab is visible
  int MaxWidth = 0;        // width of the DUT's register panel, pixels
  int ChannelCount = 0;
  std::vector<TADCChannelInfo> ADCChannelInfo;
  std::vector<TDACChannelInfo> DACChannelInfo;
  bool HWHistogram = false; // ADC: histograms are made in hardware
  int MaxBinCount = 0;      // ADC: largest hardware histogram
  // The DUT's register tabs in tab order and the vertical tab set that
  // offers them; both live exactly as long as the record. The tabs go
  // first: each holds a tab of the set. Shared, because the scan fills
  // the records by copying an empty one.
  std::shared_ptr<QTabBar> TabSet;
  std::vector<std::shared_ptr<TRegisterTabPage>> RegisterTabs;
};
