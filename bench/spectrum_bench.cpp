// Windowed spectrum of one block against a bare FFTW real transform of the
// same length, timed alternately in the same loop, once the program has
// learned its plans for the length. "ratio" is windowed
// spectrum time / bare transform time.
#include "bench/spectrum_ratio.h"
#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "kr5/analysis/WindowedSpectrum.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_WindowedSpectrum(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> codes = spectrum_bench::sineCodes(n);
  spectrum_bench::BareTransform bare(codes);
  TFFT::TWindowedDFTResults results(n);
  kr_windowedDft(codes.data(), &results, 12, fftwtCos4Term, n); // window and plans made once, as per block
  spectrum_bench::waitForLearnedPlans();
  bare.timeAgainst(state, "spectrum", [&] {
    kr_windowedDft(codes.data(), &results, 12, fftwtCos4Term, n);
    benchmark::DoNotOptimize(results.MagnitudedB.data());
  });
}

} // namespace

BENCHMARK(BM_WindowedSpectrum)->Arg(65536)->Arg(1048576)->Unit(benchmark::kMillisecond);
