// Windowed spectrum of one block against a bare FFTW real transform of the
// same length, timed alternately in the same loop. "ratio" is windowed
// spectrum time / bare transform time; the goal is at most 2.
#include "analysis/FFTWindows.h"
#include "analysis/TWindowedDFTResults.h"
#include "analysis/WindowedSpectrum.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

void BM_WindowedSpectrum(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> codes(n);
  for (int m = 0; m < n; ++m)
    codes[m] = std::round(2048.0 + 2000.0 * std::sin(2.0 * std::numbers::pi * 1021.0 * m / n));

  double* in = fftw_alloc_real(n);
  fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
  const fftw_plan bare = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
  std::copy(codes.begin(), codes.end(), in);

  TFFT::TWindowedDFTResults results(n);
  kr_windowedDft(codes.data(), &results, 12, fftwtCos4Term, n); // window and plans made once, as per block

  using Clock = std::chrono::steady_clock;
  double bareSeconds = 0.0;
  double ourSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    fftw_execute(bare);
    benchmark::DoNotOptimize(out);
    const auto t1 = Clock::now();
    kr_windowedDft(codes.data(), &results, 12, fftwtCos4Term, n);
    benchmark::DoNotOptimize(results.MagnitudedB.data());
    const auto t2 = Clock::now();
    bareSeconds += std::chrono::duration<double>(t1 - t0).count();
    ourSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = ourSeconds / bareSeconds;
  state.counters["bare_us"] = 1e6 * bareSeconds / state.iterations();
  state.counters["spectrum_us"] = 1e6 * ourSeconds / state.iterations();
  fftw_destroy_plan(bare);
  fftw_free(out);
  fftw_free(in);
}

} // namespace

BENCHMARK(BM_WindowedSpectrum)->Arg(65536)->Arg(1048576)->Unit(benchmark::kMillisecond);
