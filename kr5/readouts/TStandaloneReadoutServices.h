#pragma once

#include "kr5/channels/TReadoutServices.h"
#include "kr5/core/TFrequencyUnits.h"

class Session;

// The readout services of a plot made without the program around it: its
// own settings, sampling-rate override and frequency unit (megahertz), a
// fixed sampling rate, no ADC device and a finished start-up. Its changes
// reach the plot's readouts through the plot's Session.
class TStandaloneReadoutServices : public TReadoutServices {
public:
  explicit TStandaloneReadoutServices(Session& session) : session_(session), units_(TFrequencyUnits::fuMegahertz) {}

  TFFTSectionSettings ReadFFTSettings() const override { return Settings; }
  void WriteFFTSettings(const TFFTSectionSettings& settings) override { Settings = settings; }

  double GetSamplingRate() const override { return Overridden ? OverridingRate : SamplingRate; }
  double GetHWSamplingRate() const override { return Overridden ? OverridingRate : HWSamplingRate; }
  double GetSGSamplingRate() const override { return Overridden ? OverridingRate : SGSamplingRate; }
  bool SamplingRateOverridden() const override { return Overridden; }
  double OverriddenSamplingRate() const override { return OverridingRate; }
  void SetSamplingRateOverridden(bool on) override;
  void SetOverriddenSamplingRate(double rate) override;

  TFrequencyUnits& FrequencyUnits() override { return units_; }

  int ADCDeviceCount() const override { return ADCDevices; }
  // The board manager's news: its ADC device count changed.
  void HardwareChanged(int adcDevices);

  bool StartUpComplete() const override { return StartedUp; }

  TFFTSectionSettings Settings;
  double SamplingRate = 100000000.0;
  double HWSamplingRate = 100000000.0;
  double SGSamplingRate = 100000000.0;
  bool Overridden = false;
  double OverridingRate = 100000000.0;
  int ADCDevices = 0;
  bool StartedUp = true;

private:
  Session& session_;
  TFrequencyUnits units_;
};
