/*
 * Passes starts, blocks and stops through a stage, running its own handler before the output sends
 * each on.
 */
#include "platform/dataflow/SampleStage.h"

namespace kr {

SampleStage::SampleStage() : input_(*this) {}

void SampleStage::SendStartCommand(double samplingRate) {
  // Set first, so OnStart already sees the new SamplingRate().
  samplingRate_ = samplingRate;
  if (Enabled && OnStart)
    OnStart(samplingRate);
  output_.SendStart(samplingRate);
}

void SampleStage::SendData(const RealBuffer& block) {
  RealBuffer out = block;
  bool send = true;
  if (Enabled && OnProcessData)
    OnProcessData(block, out, send);
  if (send)
    output_.SendData(out);
}

void SampleStage::SendStopCommand() {
  if (Enabled && OnStop)
    OnStop();
  output_.SendStop();
}

} // namespace kr
