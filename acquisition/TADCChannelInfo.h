#pragma once

// One ADC channel of a DUT as the board library reports it.
struct TADCChannelInfo {
  double SamplingRate = 0.0; // Hz
  int SampleWidth = 0;       // bits
};
