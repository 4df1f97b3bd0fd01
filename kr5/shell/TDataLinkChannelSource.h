/*
 * Adapts TSLDataLink to the TChannelDataLink interface, so that code written against the interface
 * needs no knowledge of the concrete link.
 */
#pragma once

#include "kr5/channelmodel/TChannelDataLink.h"

class TSLDataLink;

// The program's data link as the plot channels see it.
class TDataLinkChannelSource : public TChannelDataLink {
public:
  explicit TDataLinkChannelSource(TSLDataLink& link) : link_(link) {}

  int DataSource() const override;
  void SetDataSource(int source) override;
  int AcquiredChannels() const override;
  int GetSampleWidth() const override;
  int GetSGSampleWidth() const override;
  int GetHWSampleWidth() const override;
  int ImportSampleWidth() const override;
  void SetImportSampleWidth(int bits) override;
  double GetSamplingRate() const override;
  void SetImportSamplingRate(double rate) override;
  kr::SampleOutput& SourceOutput() override;

private:
  // Not owned: the link must outlive this object, which cannot be pointed at another one.
  TSLDataLink& link_;
};
