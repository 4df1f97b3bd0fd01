#pragma once

#include "kr5/acquisition/TDUTChannelInfo.h"

#include <QString>

// One capture configuration of an ADC DUT, as the hardware scan read it.
struct TADCChannelInfo : TDUTChannelInfo {
  QString Name;
  int Index = 0;            // the configuration index, also passed to the library
  int AcquiredChannels = 0; // channels returned per capture, 0 to 32
  int MinTransferSize = 0;
  int MaxTransferSize = 0;
  int DataFormat = 0; // a KrDataFormat value
  bool SamplingFreqChanges = false;
  double ClockFrequency = 0.0; // sampling frequency in Hz
  int SampleWidth = 0;         // bits
};
