#include "platform/dataflow/SampleStage.h"

namespace kr {

SampleStage::SampleStage() : input_(*this) {}

void SampleStage::SendStartCommand(double samplingRate) {
  if (!Enabled)
    return;
  samplingRate_ = samplingRate;
  if (OnStart)
    OnStart(samplingRate);
  output_.SendStart(samplingRate);
}

void SampleStage::SendData(const RealBuffer& block) {
  if (!Enabled)
    return;
  RealBuffer out = block;
  bool send = true;
  if (OnProcessData)
    OnProcessData(block, out, send);
  if (send)
    output_.SendData(out);
}

void SampleStage::SendStopCommand() {
  if (!Enabled)
    return;
  if (OnStop)
    OnStop();
  output_.SendStop();
}

} // namespace kr
