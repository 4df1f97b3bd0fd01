#include "platform/dataflow/SampleOutput.h"

#include "platform/dataflow/RealBuffer.h"
#include "platform/dataflow/SampleInput.h"

#include <algorithm>

namespace kr {

SampleOutput::~SampleOutput() { UnlinkAll(); }

void SampleOutput::Link(SampleInput& input) {
  if (IsLinked(input))
    return;
  inputs_.push_back(&input);
  input.outputs_.push_back(this);
  ++changes_;
}

void SampleOutput::Unlink(SampleInput& input) {
  const auto it = std::find(inputs_.begin(), inputs_.end(), &input);
  if (it == inputs_.end())
    return;
  inputs_.erase(it);
  std::erase(input.outputs_, this);
  ++changes_;
}

void SampleOutput::UnlinkAll() {
  while (!inputs_.empty())
    Unlink(*inputs_.back());
}

bool SampleOutput::IsLinked(const SampleInput& input) const {
  return std::find(inputs_.begin(), inputs_.end(), &input) != inputs_.end();
}

template <class Deliver> void SampleOutput::deliver(Deliver&& deliverTo, bool endsOnStop) {
  // A snapshot, because an input may change the links while it is called;
  // an input unlinked meanwhile is skipped (it may no longer exist).
  const std::vector<SampleInput*> snapshot = inputs_;
  const std::uint64_t stopsBefore = stops_;
  std::uint64_t seen = changes_;
  for (SampleInput* input : snapshot) {
    if (endsOnStop && stops_ != stopsBefore)
      return;
    if (changes_ != seen) {
      if (!IsLinked(*input))
        continue;
      seen = changes_;
    }
    deliverTo(*input);
  }
}

void SampleOutput::SendStart(double samplingRate) {
  deliver([samplingRate](SampleInput& input) { input.Start(samplingRate); }, true);
}

void SampleOutput::SendData(const RealBuffer& block) {
  // The block is held here, so an input that replaces the sender's buffer
  // cannot pull it away from the inputs after it.
  const RealBuffer held = block;
  deliver([&held](SampleInput& input) { input.Data(held); }, true);
}

void SampleOutput::SendStop() {
  ++stops_;
  deliver([](SampleInput& input) { input.Stop(); }, false);
}

} // namespace kr
