#pragma once

class TFrequencyUnits;

// The values of the settings' "FFT Section" that a plot's FFT controls and
// readout panels read when they are made and hand back when they go.
struct TFFTSectionSettings {
  int Window = 9;
  int NumberOfHarmonics = 7;
  bool IgnoreExclusionMasks = false;
  bool DisplayACPR = false;
  bool DisplayHarmonicLabels = false;
  bool DisplayNoise = false;
  bool Display2ndOrderIMD = false;
  bool Display3rdOrderIMD = false;
  bool BinsToOmitAutoUpdate = true;
  int DBBinsToOmit = 10;
  int FundamentalBinsToOmit = 10;
  int HarmonicBinsToOmit = 10;
  bool XAxisUnitsFrequency = true;
  bool dBUnitsdBFS = true;
  int FFTSpinEditTimeout = 500;
  double ACPRChannelCenter = 0.0;
  double ACPRChannelBandwidth = 0.0;
  double ACPRChannelSpacing = 0.0;
  double ACPRPowerCalibration = 0.0712;
};

// What a plot's FFT controls and readout panels read of the program around
// them and set in it: the settings, the data link's sampling rates and its
// program-wide override, the frequency unit, the board manager's ADC devices
// and whether the main window has finished starting. The unit that creates
// plot windows gives the program's; a plot made alone keeps its own. The
// news of a change (override, rate, hardware) and the averaging switch go
// through the Session.
class TReadoutServices {
public:
  virtual ~TReadoutServices() = default;

  virtual TFFTSectionSettings ReadFFTSettings() const = 0;
  virtual void WriteFFTSettings(const TFFTSectionSettings& settings) = 0;

  virtual double GetSamplingRate() const = 0;
  virtual double GetHWSamplingRate() const = 0;
  virtual double GetSGSamplingRate() const = 0;
  virtual bool SamplingRateOverridden() const = 0;
  virtual double OverriddenSamplingRate() const = 0;
  // Each tells the Session only when the value changes.
  virtual void SetSamplingRateOverridden(bool on) = 0;
  virtual void SetOverriddenSamplingRate(double rate) = 0;

  virtual TFrequencyUnits& FrequencyUnits() = 0;

  virtual int ADCDeviceCount() const = 0;

  virtual bool StartUpComplete() const = 0;
};
