/*
 * Detaches an input from its outputs; each Unlink shrinks outputs_, which ends the loop.
 */
#include "platform/dataflow/SampleInput.h"

#include "platform/dataflow/SampleOutput.h"

namespace kr {

SampleInput::~SampleInput() { UnlinkAll(); }

void SampleInput::UnlinkAll() {
  while (!outputs_.empty())
    outputs_.back()->Unlink(*this);
}

} // namespace kr
