#pragma once

// Shared by the spectrum benchmarks: a block of 12-bit codes and the timing
// of one block's work against the program's own transform of the same length
// and against a one-thread estimated FFTW plan.
#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "platform/dsp/AlignedAllocator.h"
#include "platform/dsp/Complex.h"
#include "platform/dsp/FftPlans.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace spectrum_bench {

// A sine near full scale, rounded to whole codes, not on a bin.
inline std::vector<double> sineCodes(int n) {
  std::vector<double> codes(n);
  for (int m = 0; m < n; ++m)
    codes[m] = std::round(2048.0 + 2000.0 * std::sin(2.0 * std::numbers::pi * 1021.0 * m / n));
  return codes;
}

// The program's plans once learned: the lengths used so far measured, as
// after the first run of a length. The plans are kept in a folder of their
// own, removed at exit.
inline void waitForLearnedPlans() {
  static const struct Folder {
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "kr_bench_XXXXXX").string();
      if (::mkdtemp(pattern.data()))
        path = pattern;
      kr::FftPlans::learnInto(path + "/wisdom", nullptr);
    }
    ~Folder() {
      kr::FftPlans::stopLearning();
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::string path;
  } folder;
  kr::FftPlans::waitUntilLearned();
}

// The one-thread estimated plans of the lengths the benches use, made before
// main: once the program has learned plans in this process, FFTW's estimate
// would draw on that wisdom and the reference would be a measured plan.
// FFTW's threads are set up first, as the program's plans do: the planner
// takes its set of algorithms from its first plan, and without the threaded
// ones first it measured an in-place transform of 1,048,576 points twice as
// slow.
inline std::map<int, fftw_plan> makeOneThreadPlans() {
  fftw_init_threads();
  fftw_plan_with_nthreads(1);
  std::map<int, fftw_plan> plans;
  for (const int n : {65536, 1048576}) {
    double* in = fftw_alloc_real(n);
    fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
    plans[n] = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    fftw_free(out);
    fftw_free(in);
  }
  return plans;
}
inline const std::map<int, fftw_plan> oneThreadPlans = makeOneThreadPlans();

// The two references a block's work is timed against: the program's own
// transform of the block (its plan kind, threads and placement: out of place
// below TWindowedDFTResults::kInPlaceFrom, in place from there; its output on
// a cache line's start, as the program's spectrum is, which the transform
// writes about a tenth faster than the general heap's 16-byte alignment),
// and a plain one-thread estimated FFTW plan. Made before the work's own
// storage, so that neither side gains from where the other's arrays lie.
class ReferenceTransforms {
public:
  explicit ReferenceTransforms(const std::vector<double>& codes)
      : codes_(codes), n_(static_cast<int>(codes.size())), in_(fftw_alloc_real(n_)),
        out_(fftw_alloc_complex(n_ / 2 + 1)), plan_(oneThreadPlans.at(n_)), own_(n_ / 2 + 1),
        inPlace_(n_ >= TFFT::TWindowedDFTResults::kInPlaceFrom) {
    std::copy(codes.begin(), codes.end(), in_);
    ownTransform(); // the program's plan for the length made before the timing
  }
  ~ReferenceTransforms() {
    fftw_free(out_);
    fftw_free(in_);
  }
  ReferenceTransforms(const ReferenceTransforms&) = delete;
  ReferenceTransforms& operator=(const ReferenceTransforms&) = delete;

  // Runs work() and both references alternately in the same loop, so all
  // three see the same machine load. Counters: "ratio" (work time / the
  // program's own transform), "ratio_1thread" (work time / the one-thread
  // estimated plan), and "own_us", "1thread_us" and "<label>_us" per block.
  template <typename Work> void timeAgainst(benchmark::State& state, const char* label, Work&& work) {
    using Clock = std::chrono::steady_clock;
    double ownSeconds = 0.0;
    double oneThreadSeconds = 0.0;
    double workSeconds = 0.0;
    for (auto _ : state) {
      state.PauseTiming();
      if (inPlace_) // the program windows the block into the array it transforms
        std::copy(codes_.begin(), codes_.end(), reinterpret_cast<double*>(own_.data()));
      state.ResumeTiming();
      const auto t0 = Clock::now();
      ownTransform();
      const auto t1 = Clock::now();
      fftw_execute_dft_r2c(plan_, in_, out_);
      benchmark::DoNotOptimize(out_);
      const auto t2 = Clock::now();
      work();
      const auto t3 = Clock::now();
      ownSeconds += std::chrono::duration<double>(t1 - t0).count();
      oneThreadSeconds += std::chrono::duration<double>(t2 - t1).count();
      workSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["ratio"] = workSeconds / ownSeconds;
    state.counters["ratio_1thread"] = workSeconds / oneThreadSeconds;
    state.counters["own_us"] = 1e6 * ownSeconds / state.iterations();
    state.counters["1thread_us"] = 1e6 * oneThreadSeconds / state.iterations();
    state.counters[std::string(label) + "_us"] = 1e6 * workSeconds / state.iterations();
  }

private:
  void ownTransform() {
    kr_dft_half(inPlace_ ? nullptr : in_, own_.data(), n_);
    benchmark::DoNotOptimize(own_.data());
  }

  std::vector<double> codes_;
  int n_;
  double* in_;
  fftw_complex* out_;
  fftw_plan plan_;
  kr::AlignedVector<kr::Complex> own_;
  bool inPlace_;
};

} // namespace spectrum_bench
