#pragma once

// Shared by the spectrum benchmarks: a block of 12-bit codes and the timing
// of one block's work against a bare FFTW real transform of the same length.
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

// The bare estimated plans of the lengths the benches use, made before main:
// once the program has learned plans in this process, FFTW's estimate would
// draw on that wisdom and the reference would be a measured plan. FFTW's
// threads are set up first, as the program's plans do: the planner takes its
// set of algorithms from its first plan, and without the threaded ones first
// it measured an in-place transform of 1,048,576 points twice as slow.
inline std::map<int, fftw_plan> makeBarePlans() {
  fftw_init_threads();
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
inline const std::map<int, fftw_plan> barePlans = makeBarePlans();

// A bare FFTW real transform of the block. Made before the work's own
// storage, so that neither side gains from where the other's arrays lie.
class BareTransform {
public:
  explicit BareTransform(const std::vector<double>& codes)
      : n_(static_cast<int>(codes.size())), in_(fftw_alloc_real(n_)), out_(fftw_alloc_complex(n_ / 2 + 1)),
        plan_(barePlans.at(n_)) {
    std::copy(codes.begin(), codes.end(), in_);
  }
  ~BareTransform() {
    fftw_free(out_);
    fftw_free(in_);
  }
  BareTransform(const BareTransform&) = delete;
  BareTransform& operator=(const BareTransform&) = delete;

  // Runs work() and the bare transform alternately in the same loop, so both
  // see the same machine load. Counters: "ratio" (work time / bare time),
  // "bare_us" and "<label>_us" per block.
  template <typename Work> void timeAgainst(benchmark::State& state, const char* label, Work&& work) {
    using Clock = std::chrono::steady_clock;
    double bareSeconds = 0.0;
    double workSeconds = 0.0;
    for (auto _ : state) {
      const auto t0 = Clock::now();
      fftw_execute_dft_r2c(plan_, in_, out_);
      benchmark::DoNotOptimize(out_);
      const auto t1 = Clock::now();
      work();
      const auto t2 = Clock::now();
      bareSeconds += std::chrono::duration<double>(t1 - t0).count();
      workSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = workSeconds / bareSeconds;
    state.counters["bare_us"] = 1e6 * bareSeconds / state.iterations();
    state.counters[std::string(label) + "_us"] = 1e6 * workSeconds / state.iterations();
  }

private:
  int n_;
  double* in_;
  fftw_complex* out_;
  fftw_plan plan_;
};

} // namespace spectrum_bench
