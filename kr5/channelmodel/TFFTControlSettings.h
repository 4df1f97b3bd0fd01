#pragma once

// The FFT settings of a plot, written by the plot's FFT controls (the IMD
// switches by the two-tone readouts) and read by its channels: harmonic
// count, window, bins to omit (and whether they follow the window), X axis in
// frequency or bins, the harmonic calculation method, whether exclusion areas
// count, and which marks the channels draw on a spectrum.
struct TFFTControlSettings {
  static constexpr int kMaxBins = 50;

  int HarmonicCountIndex = 6; // selected item of "1" .. "15": harmonics = index + 1
  int WindowIndex = 7;
  int DCBins = 10;
  int FundamentalBins = 10;
  int HarmonicBins = 10;
  bool AutoOmittedBins = true; // the bins to omit follow the window's suggestions
  bool XAxisFrequency = true;  // "Frequency" checked, else "Bins"
  bool Integrated = true;      // "Integrated", else "Peak"
  bool IgnoreExclusionMasks = false;
  bool DisplayHarmonicLabels = false; // "Harmonics"
  bool DisplayACPR = false;
  bool DisplayNoise = false;
  bool Display2ndOrderIMD = false;
  bool Display3rdOrderIMD = false;
};
