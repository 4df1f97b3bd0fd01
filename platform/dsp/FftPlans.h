#pragma once

#include <fftw3.h>

namespace kr {

// FFTW plans made once per transform, length and alignment and kept for the
// life of the program. Making a plan is serialised (FFTW's planner is not
// thread-safe); executing a plan on new arrays may happen on any thread.
// Plans are made with FFTW_ESTIMATE: measuring takes seconds for long blocks
// and would freeze the user-interface thread.
class FftPlans {
public:
  enum class Kind { RealForward, ComplexBackward };

  // The plan for arrays with the alignment of in and out, or nullptr when
  // FFTW cannot make one.
  static fftw_plan get(Kind kind, int n, const void* in, const void* out);
};

} // namespace kr
