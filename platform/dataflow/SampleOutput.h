#pragma once

#include <cstdint>
#include <vector>

namespace kr {

class RealBuffer;
class SampleInput;

// The sending end of a sample link: feeds every linked input, in the order
// they were linked, with start, data and stop.
//
// Delivery is synchronous and may re-enter: an input may unlink inputs, link
// new ones or send a stop while a block is on its way. Such changes apply to
// the next delivery; a stop sent while a block is on its way ends that block:
// no input receives it after the stop. Each stop reaches each linked input
// once. Not for use from several threads at once.
class SampleOutput {
public:
  SampleOutput() = default;
  ~SampleOutput();
  SampleOutput(const SampleOutput&) = delete;
  SampleOutput& operator=(const SampleOutput&) = delete;

  // Linking an input twice links it once.
  void Link(SampleInput& input);
  void Unlink(SampleInput& input);
  void UnlinkAll();
  bool IsLinked(const SampleInput& input) const;
  std::size_t LinkCount() const { return inputs_.size(); }

  void SendStart(double samplingRate);
  void SendData(const RealBuffer& block);
  void SendStop();

private:
  template <class Deliver> void deliver(Deliver&& deliverTo, bool endsOnStop);

  std::vector<SampleInput*> inputs_;
  std::uint64_t stops_ = 0;
  // Bumped by every change of inputs_, so a delivery in progress can tell
  // whether an input of its snapshot is still linked.
  std::uint64_t changes_ = 0;
};

} // namespace kr
