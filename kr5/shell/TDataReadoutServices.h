#pragma once

#include "kr5/channels/TReadoutServices.h"

#include <QObject>

class Session;
class TData;

// The program as the plots' FFT controls and readout panels see it: the
// settings object's "FFT Section", the data link's sampling rates and
// override, the frequency unit, the board manager's ADC devices and the main
// window's start-up. A child of the data module's Session, so it goes with
// the data module.
class TDataReadoutServices : public QObject, public TReadoutServices {
public:
  // The data module's services, made at the first call; none while it has
  // no Session or frequency unit yet.
  static TReadoutServices* Of(TData* data);

  TFFTSectionSettings ReadFFTSettings() const override;
  void WriteFFTSettings(const TFFTSectionSettings& settings) override;

  double GetSamplingRate() const override;
  double GetHWSamplingRate() const override;
  double GetSGSamplingRate() const override;
  bool SamplingRateOverridden() const override;
  double OverriddenSamplingRate() const override;
  void SetSamplingRateOverridden(bool on) override;
  void SetOverriddenSamplingRate(double rate) override;

  TFrequencyUnits& FrequencyUnits() override;

  int ADCDeviceCount() const override;

  bool StartUpComplete() const override;

private:
  explicit TDataReadoutServices(TData& data);

  TData& data_;
};
