#pragma once

#include "kr5/acquisition/TDUTChannelInfo.h"

#include <QString>

// One download configuration of a DAC DUT, as the hardware scan read it.
struct TDACChannelInfo : TDUTChannelInfo {
  QString Name;
  int Index = 0;       // the configuration index
  int MaxChannels = 0; // 0 to 32
  int MinTransferSize = 0;
  int MaxTransferSize = 0;
  int SampleWidth = 0;       // bits
  double MinFrequency = 0.0; // Hz
  double MaxFrequency = 0.0; // Hz
};
