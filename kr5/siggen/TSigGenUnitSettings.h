#pragma once

// Settings of one signal generator, filled from the settings file and kept
// current by its row.
struct TSigGenUnitSettings {
  bool CoherentEnabled = false;
  bool Enabled = false;
  bool Expanded = false;
  bool NoiseEnabled = false;
  double Amplitude = 0.0;
  double Frequency = 0.0;
  double Phase = 0.0;
  double PhaseNoiseBandwidth = 0.0;
  double PhaseNoiseSNR = 0.0;
  double ThermalNoiseSNR = 0.0;
  int WaveformType = 0;
};
