#pragma once

// The FFT settings of a plot as the channels read them from the plot's FFT
// controls: harmonic count, window, bins to omit, X axis in frequency or
// bins, the harmonic calculation method and whether exclusion areas count.
struct TFFTControlSettings {
  int HarmonicCountIndex = 6; // selected item of "1" .. "15": harmonics = index + 1
  int WindowIndex = 7;
  int DCBins = 10;
  int FundamentalBins = 10;
  int HarmonicBins = 10;
  bool XAxisFrequency = true; // "Frequency" checked, else "Bins"
  bool Integrated = true;     // "Integrated", else "Peak"
  bool IgnoreExclusionMasks = false;
};
