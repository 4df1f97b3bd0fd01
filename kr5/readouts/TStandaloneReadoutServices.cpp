/*
 * Each setter stores its value before emitting on the Session, so listeners read the new state;
 * the override setters skip an unchanged value, while a device count is always announced.
 */
#include "kr5/readouts/TStandaloneReadoutServices.h"

#include "kr5/core/Session.h"

void TStandaloneReadoutServices::SetSamplingRateOverridden(bool on) {
  if (on == Overridden)
    return;
  Overridden = on;
  emit session_.samplingRateOverrideChanged();
}

void TStandaloneReadoutServices::SetOverriddenSamplingRate(double rate) {
  if (rate == OverridingRate)
    return;
  OverridingRate = rate;
  emit session_.overriddenSamplingRateChanged();
}

void TStandaloneReadoutServices::HardwareChanged(int adcDevices) {
  ADCDevices = adcDevices;
  emit session_.hardwareChanged();
}
