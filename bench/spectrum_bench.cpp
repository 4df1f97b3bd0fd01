// Windowed spectrum of one block against the program's own transform of the
// same length and a one-thread estimated FFTW plan, timed alternately in the
// same loop, once the program has learned its plans for the length. "ratio"
// is windowed spectrum time / the program's transform time, "ratio_1thread"
// against the one-thread plan's.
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
  spectrum_bench::ReferenceTransforms references(codes);
  TFFT::TWindowedDFTResults results(n);
  kr_windowedDft(codes.data(), &results, 12, fftwtCos4Term, n); // window and plans made once, as per block
  spectrum_bench::waitForLearnedPlans();
  references.timeAgainst(state, "spectrum", [&] {
    kr_windowedDft(codes.data(), &results, 12, fftwtCos4Term, n);
    benchmark::DoNotOptimize(results.Magnitude.data());
  });
}

} // namespace

BENCHMARK(BM_WindowedSpectrum)->Arg(65536)->Arg(1048576)->Unit(benchmark::kMillisecond);
