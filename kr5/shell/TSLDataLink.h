#pragma once

#include "kr5/core/TSignalSourceState.h"
#include "platform/dataflow/SampleStage.h"

#include <QObject>

class TMyCodeSiteObject;
struct TADCChannelInfo;

// The one object that tells every unit of KR5 where the samples come from and
// how to read them: the data source, the sample width and sampling rate of
// each source, the user's sampling-rate override and the number of channels
// the source delivers together. It reads the generator bank settings, the
// board manager and the settings object through the data module.
class TSLDataLink : public QObject, public TSignalSourceState {
  Q_OBJECT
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

  // Each emits its signal only when the value changes (a NaN rate always
  // counts as a change).
  void SetSamplingRateOverridden(bool on);
  void SetOverriddenSamplingRate(double rate);

  // Where sample blocks enter the processing graph: the generator panel links
  // its output to the input, the active channel links its raw-data input to
  // the output while fewer than two channels are acquired; the board manager
  // and the generator panel send each block through it as start, data, stop.
  kr::SampleStage SLGenericReal;

  // A block the hardware captured at samplingRate: the hardware becomes the
  // source and the block goes through SLGenericReal as start, data, stop, at
  // that rate or the user's overriding one.
  void SendCapturedBlock(const kr::RealBuffer& block, double samplingRate);

  int ImportSampleWidth = 0;
  double ImportSamplingRate = 0.0;
  bool SamplingRateOverridden = false;
  double OverriddenSamplingRate = DefaultSamplingRate;

signals:
  // The listener reads the data link's public members.
  void samplingRateOverrideChanged();
  void overriddenSamplingRateChanged();

private:
  double applyOverride(double rate) const;
  const TADCChannelInfo* selectedADCChannel() const;

  TMyCodeSiteObject* Logger;
};
