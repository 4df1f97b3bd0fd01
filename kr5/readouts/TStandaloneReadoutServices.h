#pragma once

#include "kr5/channels/TReadoutServices.h"
#include "kr5/core/TFrequencyUnits.h"
#include "kr5/core/TMethodCallbackList.h"

#include <functional>

// The readout services of a plot made without the program around it: its
// own settings, sampling-rate override and frequency unit (megahertz), a
// fixed sampling rate, no ADC device and a finished start-up.
class TStandaloneReadoutServices : public TReadoutServices {
public:
  TStandaloneReadoutServices() : units_(TFrequencyUnits::fuMegahertz) {}

  TFFTSectionSettings ReadFFTSettings() const override { return Settings; }
  void WriteFFTSettings(const TFFTSectionSettings& settings) override { Settings = settings; }

  double GetSamplingRate() const override { return Overridden ? OverridingRate : SamplingRate; }
  double GetHWSamplingRate() const override { return Overridden ? OverridingRate : HWSamplingRate; }
  double GetSGSamplingRate() const override { return Overridden ? OverridingRate : SGSamplingRate; }
  bool SamplingRateOverridden() const override { return Overridden; }
  double OverriddenSamplingRate() const override { return OverridingRate; }
  void SetSamplingRateOverridden(bool on) override;
  void SetOverriddenSamplingRate(double rate) override;
  void RegisterSamplingRateOverrideCallback(const TMethodCallback& callback) override {
    overrideCallbacks_.Register(callback);
  }
  void UnRegisterSamplingRateOverrideCallback(const TMethodCallback& callback) override {
    overrideCallbacks_.UnRegister(callback);
  }
  void RegisterOverriddenSamplingRateCallback(const TMethodCallback& callback) override {
    rateCallbacks_.Register(callback);
  }
  void UnRegisterOverriddenSamplingRateCallback(const TMethodCallback& callback) override {
    rateCallbacks_.UnRegister(callback);
  }

  TFrequencyUnits& FrequencyUnits() override { return units_; }

  int ADCDeviceCount() const override { return ADCDevices; }
  void RegisterHardwareChangedCallback(const TMethodCallback& callback) override {
    hardwareCallbacks_.Register(callback);
  }
  void UnRegisterHardwareChangedCallback(const TMethodCallback& callback) override {
    hardwareCallbacks_.UnRegister(callback);
  }
  // The board manager's news: its ADC device count changed.
  void HardwareChanged(int adcDevices);

  bool StartUpComplete() const override { return StartedUp; }
  void SetFFTAveraging(bool on) override {
    if (FFTAveragingSwitched)
      FFTAveragingSwitched(on);
  }

  TFFTSectionSettings Settings;
  double SamplingRate = 100000000.0;
  double HWSamplingRate = 100000000.0;
  double SGSamplingRate = 100000000.0;
  bool Overridden = false;
  double OverridingRate = 100000000.0;
  int ADCDevices = 0;
  bool StartedUp = true;
  // What switching averaging does without a main window: nothing unless set.
  std::function<void(bool on)> FFTAveragingSwitched;

private:
  TFrequencyUnits units_;
  TMethodCallbackList overrideCallbacks_;
  TMethodCallbackList rateCallbacks_;
  TMethodCallbackList hardwareCallbacks_;
};
