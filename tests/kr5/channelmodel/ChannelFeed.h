#pragma once

#include "kr5/channelmodel/TChannelDataLink.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/dataflow/SampleStage.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

// A data link for the channel and plot tests: the source is a stage the test sends
// blocks into, the widths and rate are what the test sets.
class FakeDataLink : public TChannelDataLink {
public:
  int DataSource() const override { return source; }
  void SetDataSource(int value) override { source = value; }
  int AcquiredChannels() const override { return acquired; }
  int GetSampleWidth() const override {
    return source == dsImported ? importWidth : source == dsHardware ? hardwareWidth : generatorWidth;
  }
  int GetSGSampleWidth() const override { return generatorWidth; }
  int GetHWSampleWidth() const override { return hardwareWidth; }
  int ImportSampleWidth() const override { return importWidth; }
  void SetImportSampleWidth(int bits) override { importWidth = bits; }
  double GetSamplingRate() const override { return rate; }
  void SetImportSamplingRate(double value) override { importRate = value; }
  kr::SampleOutput& SourceOutput() override { return output.Output(); }

  // Sends a block as a capture does: start with the rate, data, stop; then
  // lets whoever receives take in what the block gave.
  void Send(const std::vector<double>& samples) {
    output.SendStartCommand(rate);
    output.SendData(kr::RealBuffer(samples));
    output.SendStopCommand();
    if (afterSend)
      afterSend();
  }

  int source = dsHardware;
  int acquired = 1;
  int generatorWidth = 12;
  int hardwareWidth = 12;
  int importWidth = 12;
  double rate = 1e6;
  double importRate = 0.0;
  kr::SampleStage output;
  std::function<void()> afterSend;
};

// A full-scale-ish sine of the given codes around mid-scale at bin cycles of
// n samples (a whole number of cycles: no leakage).
inline std::vector<double> SineCodes(int n, double cycles, double amplitude, double offset) {
  std::vector<double> samples(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    samples[static_cast<std::size_t>(i)] =
        std::round(offset + amplitude * std::sin(2.0 * std::numbers::pi * cycles * i / n));
  return samples;
}
