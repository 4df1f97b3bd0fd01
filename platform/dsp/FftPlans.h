#pragma once

#include <fftw3.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace kr {

// FFTW plans made once per transform, length and alignment and kept for the
// life of the program. Making and destroying plans is serialised (FFTW's
// planner is not thread-safe); executing a plan on new arrays may happen on
// any thread.
//
// A plan starts as an estimated one (FFTW_ESTIMATE), ready at once. Once the
// program has asked to learn (learnInto), each new length is also measured
// (FFTW_MEASURE) on a background thread once no new plan was asked for a
// second, which takes seconds for long blocks; a length from kThreadedFrom
// up only once no transform of such a length ran for a second either, so
// not while a capture of long blocks runs, whose memory its scratch would
// add to;
// the measured plan then replaces the estimated one, and what FFTW learned is
// kept in the user's wisdom file, so a later run starts with measured plans.
// Lengths from kThreadedFrom up run on several threads: below it the threads'
// hand-over costs more than they gain (measured: 65,536 ran 2-3 times slower,
// 1,048,576 faster). A new length asked for while the background planner
// measures waits for it (FFTW is given at most 2 s a length).
class FftPlans {
public:
  // RealForwardInPlace transforms n reals at the front of an array of
  // n/2 + 1 complex values into them.
  enum class Kind { RealForward, RealForwardInPlace, ComplexBackward };
  using Plan = std::shared_ptr<std::remove_pointer_t<fftw_plan>>;
  using Log = std::function<void(const std::string&)>;

  static constexpr int kThreadedFrom = 1 << 18;
  // The threads a transform of n points runs on.
  static int threadsFor(int n);

  // The plan for arrays with the alignment of in and out (the same array for
  // an in-place kind), or nullptr when FFTW cannot make one. Hold it while
  // the transform runs: a measured plan may replace it in the cache
  // meanwhile.
  static Plan get(Kind kind, int n, const void* in, const void* out);

  // Reads the wisdom file at path (a file that is corrupt, of another FFTW or
  // not the user's own is passed over, with a line to log) and from now on
  // measures each new length in the background, saving the file after each.
  // log may be called from the background thread; it is no longer called
  // once stopLearning has returned.
  static void learnInto(const std::string& path, Log log);
  static void stopLearning();
  // Waits until the lengths asked for so far are measured (benches, tests).
  static void waitUntilLearned();
};

} // namespace kr
