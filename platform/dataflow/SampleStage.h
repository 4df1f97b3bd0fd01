#pragma once

#include "platform/dataflow/RealBuffer.h"
#include "platform/dataflow/SampleInput.h"
#include "platform/dataflow/SampleOutput.h"

#include <functional>

namespace kr {

// One processing stage of a sample chain: an input, a handler and an output.
// A block that reaches the input goes to OnProcessData with an output block
// that starts as the input block (shared, not copied) and a send flag that
// starts set; when the handler leaves the flag set the output block goes on
// to every input linked to the output. Start and stop pass through after
// their own handlers. A disabled stage is bypassed: blocks, starts and stops
// pass through it unchanged and its handlers are not called.
//
// Send* put a start, a block or a stop into the stage as if it had arrived at
// its input: the whole chain behind it runs inside the call.
class SampleStage {
public:
  SampleStage();
  SampleStage(const SampleStage&) = delete;
  SampleStage& operator=(const SampleStage&) = delete;

  SampleInput& Input() { return input_; }
  SampleOutput& Output() { return output_; }

  void SendStartCommand(double samplingRate);
  void SendData(const RealBuffer& block);
  void SendStopCommand();

  bool Enabled = true;
  // The sampling rate of the last start.
  double SamplingRate() const { return samplingRate_; }

  std::function<void(double samplingRate)> OnStart;
  std::function<void()> OnStop;
  std::function<void(const RealBuffer& in, RealBuffer& out, bool& sendOutput)> OnProcessData;

private:
  class StageInput : public SampleInput {
  public:
    explicit StageInput(SampleStage& stage) : stage_(stage) {}
    void Start(double samplingRate) override { stage_.SendStartCommand(samplingRate); }
    void Data(const RealBuffer& block) override { stage_.SendData(block); }
    void Stop() override { stage_.SendStopCommand(); }

  private:
    SampleStage& stage_;
  };

  StageInput input_;
  SampleOutput output_;
  double samplingRate_ = 0.0;
};

} // namespace kr
