// One block of the generator bank: eight enabled sine units with thermal
// noise, added and quantized to 12 bits, against the program's own transform
// of the same length, timed alternately in the same loop. Each unit is set
// as the generator panel's start sets it (waveform, then noise). "ratio" is
// block time / the program's transform time; the goal is below 1.
#include "bench/spectrum_ratio.h"
#include "kr5/siggen/TCompositeWaveformQuantizer.h"
#include "kr5/siggen/TSampledWaveformGenerator.h"

#include <benchmark/benchmark.h>

namespace {

void BM_NoisyBankBlock(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  spectrum_bench::ReferenceTransforms references(spectrum_bench::sineCodes(n));
  TCompositeWaveformQuantizer bank(8, n);
  bank.setParameters(true, 1e8, 12, false);
  const auto block = [&] {
    for (int i = 0; i < bank.generatorCount(); ++i) {
      TSampledWaveformGenerator& unit = bank.generator(i);
      unit.setWaveformParameters(true, TSampledWaveformGenerator::wtSine, 1e8, 1e6 * (i + 1) + 0.37, 0.0, -20.0);
      unit.setNoiseParameters(true, 70.0, 100.0, 0.02);
    }
    bank.updateComposite(false);
    benchmark::DoNotOptimize(bank.composite());
  };
  block(); // first-block allocations, as at the panel's first start
  references.timeAgainst(state, "block", block);
}

} // namespace

BENCHMARK(BM_NoisyBankBlock)->Arg(1048576)->Unit(benchmark::kMillisecond);
