#pragma once

#include "app/core/TMethodCallback.h"
#include "app/core/TMethodCallbackList.h"

class TMyCodeSiteObject;
struct TADCChannelInfo;

// Called when the sampling-rate override or the overriding rate changed; the
// callee reads the data link's public members.
using TSamplingRateOverrideCallback = TMethodCallback;

// Where the samples being processed come from.
enum TSignalSource { ssSigGen = 0, ssADC = 1, ssImportedData = 2 };

// The one object that tells every unit of KR5 where the samples come from and
// how to read them: the data source, the sample width and sampling rate of
// each source, the user's sampling-rate override and the number of channels
// the source delivers together. It reads the generator bank settings, the
// board manager and the settings object through the data module.
class TSLDataLink {
public:
  // Fall-backs when a source cannot tell its width or rate.
  static constexpr int DefaultSampleWidth = 14;
  static constexpr double DefaultSamplingRate = 100000000.0;

  TSLDataLink();
  ~TSLDataLink();
  TSLDataLink(const TSLDataLink&) = delete;
  TSLDataLink& operator=(const TSLDataLink&) = delete;

  void SetAcquiredChannels(int count);
  void SetImportSampleWidth(int bits);
  void SetImportSamplingRate(double rate);

  int GetSampleWidth() const;
  int GetHWSampleWidth() const;
  int GetSGSampleWidth() const;
  double GetSamplingRate() const;
  double GetHWSamplingRate() const;
  double GetSGSamplingRate() const;

  void SetSamplingRateOverridden(bool on);
  void RegisterSamplingRateOverrideCallback(const TSamplingRateOverrideCallback& callback);
  void UnRegisterSamplingRateOverrideCallback(const TSamplingRateOverrideCallback& callback);
  void SetOverriddenSamplingRate(double rate);
  void RegisterOverriddenSamplingRateCallback(const TSamplingRateOverrideCallback& callback);
  void UnRegisterOverriddenSamplingRateCallback(const TSamplingRateOverrideCallback& callback);

  // Written directly by the units that switch the source; the data link
  // itself never changes it.
  int DataSource = ssSigGen;
  int AcquiredChannels = 0;
  int ImportSampleWidth = 0;
  double ImportSamplingRate = 0.0;
  bool SamplingRateOverridden = false;
  double OverriddenSamplingRate = DefaultSamplingRate;

private:
  double applyOverride(double rate) const;
  const TADCChannelInfo* selectedADCChannel() const;

  TMethodCallbackList SamplingRateOverrideCallbacks;
  TMethodCallbackList OverriddenSamplingRateCallbacks;
  TMyCodeSiteObject* Logger;
};
