#include "kr5/readouts/TStandaloneReadoutServices.h"

void TStandaloneReadoutServices::SetSamplingRateOverridden(bool on) {
  if (on == Overridden)
    return;
  Overridden = on;
  overrideCallbacks_.Notify();
}

void TStandaloneReadoutServices::SetOverriddenSamplingRate(double rate) {
  if (rate == OverridingRate)
    return;
  OverridingRate = rate;
  rateCallbacks_.Notify();
}

void TStandaloneReadoutServices::HardwareChanged(int adcDevices) {
  ADCDevices = adcDevices;
  hardwareCallbacks_.Notify();
}
