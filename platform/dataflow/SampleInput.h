#pragma once

#include <vector>

namespace kr {

class RealBuffer;
class SampleOutput;

// The receiving end of a sample link. A source frames each block as a start
// (with the sampling rate), the data and a stop; inputs are called in that
// order on the thread that sends.
//
// An input knows the outputs it is linked to and unlinks itself when it is
// destroyed, so an output never calls an input that no longer exists.
class SampleInput {
public:
  SampleInput() = default;
  virtual ~SampleInput();
  SampleInput(const SampleInput&) = delete;
  SampleInput& operator=(const SampleInput&) = delete;

  virtual void Start(double samplingRate) = 0;
  virtual void Data(const RealBuffer& block) = 0;
  virtual void Stop() = 0;

  bool Linked() const { return !outputs_.empty(); }
  // Unlinks this input from every output that feeds it.
  void UnlinkAll();

private:
  friend class SampleOutput;
  std::vector<SampleOutput*> outputs_;
};

} // namespace kr
