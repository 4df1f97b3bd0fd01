#pragma once

#include "platform/dataflow/SharedValues.h"

struct TXYData;

// The ACPR record of one plot, shared by the FFT engines of its channels: the
// engine that analysed last leaves its linear magnitudes and noise bandwidth
// here, the channel points it at its traces, and the ACPR calculation fills
// in the channel edges and powers.
struct TACPRData {
  const TXYData* SpectrumData = nullptr; // displayed trace: the spectrum from DC upwards, shown in dB
  const TXYData* SampleData = nullptr;   // time-domain trace: Y = the block's sample codes
  // Linear magnitude of the one-sided bins 0 … N/2 of the last analysed block
  // of N samples (1.0 = full-scale sine): N/2 + 1 values. Without averaging
  // they are the very values the spectrum trace shows, shared, not copied.
  kr::SharedValues Magnitude;
  int DataPoints = 0;
  double SamplingRate = 0.0;
  int BitsPerSample = 0;
  double PowerCalibration = 0.0;
  double ChannelBandwidth = 0.0;
  double ChannelSpacing = 0.0;
  double ChannelCenter = 0.0;
  double ChannelLow = 0.0;
  double ChannelHigh = 0.0;
  double LowerLow = 0.0;
  double LowerHigh = 0.0;
  double UpperLow = 0.0;
  double UpperHigh = 0.0;
  double AltLowerLow = 0.0;
  double AltLowerHigh = 0.0;
  double AltUpperLow = 0.0;
  double AltUpperHigh = 0.0;
  double ChannelPower = 0.0;
  double LowerPower = 0.0;
  double UpperPower = 0.0;
  double AltLowerPower = 0.0;
  double AltUpperPower = 0.0;
  double LowerRatio = 0.0;
  double UpperRatio = 0.0;
  double AltLowerRatio = 0.0;
  double AltUpperRatio = 0.0;
  double ChannelPowerdB = 0.0;
  double PeakBin = 0.0;
  double VppAmplitude = 0.0;
  double NoiseBandwidthRoot = 1.0;
};
