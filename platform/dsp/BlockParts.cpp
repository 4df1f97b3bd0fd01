#include "platform/dsp/BlockParts.h"

#include "platform/dsp/FftPlans.h"

namespace kr {

int blockParts(int n) { return FftPlans::threadsFor(n); }

} // namespace kr
