/*
 * Gives the readout code its settings, sampling rates, frequency units and start-up state out of
 * TData. Of hands out one instance per Session, and the methods look through data_ at each call,
 * so they follow pointers that TData fills and clears. TData deletes DataLink and Persistence
 * before the Session that owns this object, hence the null checks.
 */
#include "kr5/shell/TDataReadoutServices.h"

#include "kr5/acquisition/THardware.h"
#include "kr5/core/Session.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/forms/TFormMain.h"

// FreqUnits is required here because FrequencyUnits dereferences it unchecked. TData creates it
// after DataLink and Persistence, so a call made while those are being constructed gets null.
TReadoutServices* TDataReadoutServices::Of(TData* data) {
  if (data == nullptr || data->AppSession == nullptr || data->FreqUnits == nullptr)
    return nullptr;
  if (auto* made = data->AppSession->findChild<TDataReadoutServices*>(QString(), Qt::FindDirectChildrenOnly))
    return made;
  return new TDataReadoutServices(*data);
}

// With the Session as parent, Of can find this object again, and it is deleted along with the
// Session.
TDataReadoutServices::TDataReadoutServices(TData& data) : QObject(data.AppSession), data_(data) {}

TFFTSectionSettings TDataReadoutServices::ReadFFTSettings() const {
  TFFTSectionSettings s;
  const TAppPersistence* p = data_.Persistence;
  if (p == nullptr)
    return s;
  s.Window = p->FFTWindow;
  s.NumberOfHarmonics = p->NumberOfHarmonics;
  s.IgnoreExclusionMasks = p->IgnoreExclusionMasks;
  s.DisplayACPR = p->DisplayACPR;
  s.DisplayHarmonicLabels = p->DisplayHarmonicLabels;
  s.DisplayNoise = p->DisplayNoise;
  s.Display2ndOrderIMD = p->Display2ndOrderIMD;
  s.Display3rdOrderIMD = p->Display3rdOrderIMD;
  s.BinsToOmitAutoUpdate = p->BinsToOmitAutoUpdate;
  s.DBBinsToOmit = p->DBBinsToOmit;
  s.FundamentalBinsToOmit = p->FundamentalBinsToOmit;
  s.HarmonicBinsToOmit = p->HarmonicBinsToOmit;
  s.XAxisUnitsFrequency = p->XAxisUnitsFrequency;
  s.dBUnitsdBFS = p->dBUnitsdBFS;
  s.FFTSpinEditTimeout = p->FFTSpinEditTimeout;
  s.ACPRChannelCenter = p->ACPRChannelCenter;
  s.ACPRChannelBandwidth = p->ACPRChannelBandwidth;
  s.ACPRChannelSpacing = p->ACPRChannelSpacing;
  s.ACPRPowerCalibration = p->ACPRPowerCalibration;
  return s;
}

// Changes the settings object in memory; TData has the file written when it deletes that object.
// FFTSpinEditTimeout is read above but not copied back, so a change to it in s is dropped.
void TDataReadoutServices::WriteFFTSettings(const TFFTSectionSettings& s) {
  TAppPersistence* p = data_.Persistence;
  if (p == nullptr)
    return;
  p->FFTWindow = s.Window;
  p->NumberOfHarmonics = s.NumberOfHarmonics;
  p->IgnoreExclusionMasks = s.IgnoreExclusionMasks;
  p->DisplayACPR = s.DisplayACPR;
  p->DisplayHarmonicLabels = s.DisplayHarmonicLabels;
  p->DisplayNoise = s.DisplayNoise;
  p->Display2ndOrderIMD = s.Display2ndOrderIMD;
  p->Display3rdOrderIMD = s.Display3rdOrderIMD;
  p->BinsToOmitAutoUpdate = s.BinsToOmitAutoUpdate;
  p->DBBinsToOmit = s.DBBinsToOmit;
  p->FundamentalBinsToOmit = s.FundamentalBinsToOmit;
  p->HarmonicBinsToOmit = s.HarmonicBinsToOmit;
  p->XAxisUnitsFrequency = s.XAxisUnitsFrequency;
  p->dBUnitsdBFS = s.dBUnitsdBFS;
  p->ACPRChannelCenter = s.ACPRChannelCenter;
  p->ACPRChannelBandwidth = s.ACPRChannelBandwidth;
  p->ACPRChannelSpacing = s.ACPRChannelSpacing;
  p->ACPRPowerCalibration = s.ACPRPowerCalibration;
}

// Without a link, this and the two getters below fall back to DefaultSamplingRate.
double TDataReadoutServices::GetSamplingRate() const {
  return data_.DataLink ? data_.DataLink->GetSamplingRate() : TSLDataLink::DefaultSamplingRate;
}
double TDataReadoutServices::GetHWSamplingRate() const {
  return data_.DataLink ? data_.DataLink->GetHWSamplingRate() : TSLDataLink::DefaultSamplingRate;
}
double TDataReadoutServices::GetSGSamplingRate() const {
  return data_.DataLink ? data_.DataLink->GetSGSamplingRate() : TSLDataLink::DefaultSamplingRate;
}
bool TDataReadoutServices::SamplingRateOverridden() const {
  return data_.DataLink && data_.DataLink->SamplingRateOverridden;
}
double TDataReadoutServices::OverriddenSamplingRate() const {
  return data_.DataLink ? data_.DataLink->OverriddenSamplingRate : TSLDataLink::DefaultSamplingRate;
}
// Without a link the request is dropped, not kept for a later one.
void TDataReadoutServices::SetSamplingRateOverridden(bool on) {
  if (data_.DataLink)
    data_.DataLink->SetSamplingRateOverridden(on);
}
void TDataReadoutServices::SetOverriddenSamplingRate(double rate) {
  if (data_.DataLink)
    data_.DataLink->SetOverriddenSamplingRate(rate);
}
// Teardown deletes FreqUnits before the Session, so the reference must not be kept or asked for
// after that.
TFrequencyUnits& TDataReadoutServices::FrequencyUnits() { return *data_.FreqUnits; }

int TDataReadoutServices::ADCDeviceCount() const { return data_.Hardware ? data_.Hardware->ADCDeviceCount : 0; }

// A main window not yet set counts as start-up still running.
bool TDataReadoutServices::StartUpComplete() const { return data_.MainForm && data_.MainForm->Constructed; }
