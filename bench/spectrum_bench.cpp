// Windowed spectrum of one block against the program's own transform of the
// same length and a one-thread estimated FFTW plan, timed alternately in the
// same loop, once the program has learned its plans for the length. The
// spectrum is made as a channel makes it: the block windowed, transformed,
// and its magnitudes taken with the search for the first tone above the
// default DC exclusion. "ratio" is windowed spectrum time / the program's
// transform time, "ratio_1thread" against the one-thread plan's.
#include "bench/spectrum_ratio.h"
#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "kr5/analysis/WindowedSpectrum.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kDefaultDCBins = 10;

void windowedSpectrum(const std::vector<double>& codes, TFFT::TWindowedDFTResults& results, int n) {
  kr_windowBlock(codes.data(), &results, 12, fftwtCos4Term, n);
  kr_transformWindowed(&results, 12, n, kDefaultDCBins + 1);
}

void BM_WindowedSpectrum(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> codes = spectrum_bench::sineCodes(n);
  spectrum_bench::ReferenceTransforms references(codes);
  TFFT::TWindowedDFTResults results(n);
  windowedSpectrum(codes, results, n); // window and plans made once, as per block
  spectrum_bench::waitForLearnedPlans();
  references.timeAgainst(state, "spectrum", [&] {
    windowedSpectrum(codes, results, n);
    benchmark::DoNotOptimize(results.Magnitude.data());
  });
}

} // namespace

BENCHMARK(BM_WindowedSpectrum)->Arg(65536)->Arg(1048576)->Unit(benchmark::kMillisecond);
