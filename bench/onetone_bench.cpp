// A full one-tone analysis of one block, in the channel's calling order,
// against a bare FFTW real transform of the same length, timed alternately in
// the same loop. "ratio" is analysis time / bare transform time; the goal is
// at most 4.
#include "analysis/FFTWindows.h"
#include "analysis/TACPRData.h"
#include "analysis/TFFT.h"
#include "analysis/TFFTStatistics.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

void analyseBlock(TFFT& fft, const std::vector<double>& codes) {
  fft.BeginUpdate();
  fft.SetAverageCount(0);
  fft.SetAverageType(atTrueAverage);
  fft.TwoTone = 0;
  fft.SetHarmonicCount(7);
  fft.SetDCExclusionBinCount(10);
  fft.SetFundamentalExclusionBinCount(10);
  fft.SetHarmonicExclusionBinCount(10);
  fft.SetWindowType(fftwtCos4Term);
  fft.SetBitsPerSample(12);
  fft.SamplingRate = 1e8;
  fft.Calculate(codes.data(), static_cast<int>(codes.size()), nullptr, nullptr);
  fft.EndUpdate();
}

void BM_OneToneAnalysis(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> codes(n);
  for (int m = 0; m < n; ++m)
    codes[m] = std::round(2048.0 + 2000.0 * std::sin(2.0 * std::numbers::pi * 1021.0 * m / n));

  double* in = fftw_alloc_real(n);
  fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
  const fftw_plan bare = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
  std::copy(codes.begin(), codes.end(), in);

  TFFTStatistics statistics;
  TACPRData acpr;
  TFFT fft(&statistics, &acpr, 1);
  analyseBlock(fft, codes); // storage, window and plans made once, as for the first block

  using Clock = std::chrono::steady_clock;
  double bareSeconds = 0.0;
  double ourSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    fftw_execute(bare);
    benchmark::DoNotOptimize(out);
    const auto t1 = Clock::now();
    analyseBlock(fft, codes);
    benchmark::DoNotOptimize(statistics.SNR);
    const auto t2 = Clock::now();
    bareSeconds += std::chrono::duration<double>(t1 - t0).count();
    ourSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = ourSeconds / bareSeconds;
  state.counters["bare_us"] = 1e6 * bareSeconds / state.iterations();
  state.counters["analysis_us"] = 1e6 * ourSeconds / state.iterations();
  fftw_destroy_plan(bare);
  fftw_free(out);
  fftw_free(in);
}

} // namespace

BENCHMARK(BM_OneToneAnalysis)->Arg(65536)->Arg(1048576)->Unit(benchmark::kMillisecond);
