// A full one-tone analysis of one block, in the channel's calling order and
// with the bin masks the channel passes (none excluded, all included), against
// a bare estimated FFTW real transform of the same length, timed alternately
// in the same loop, once the program has learned its plans for the length. "ratio" is analysis time / bare transform
// time.
#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "platform/dataflow/RealBuffer.h"

#include "bench/spectrum_ratio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

struct Masks {
  explicit Masks(std::size_t bins) : exclusion(bins, 0), inclusion(bins, 1) {}
  std::vector<std::uint8_t> exclusion, inclusion;
};

void analyseBlock(TFFT& fft, const kr::RealBuffer& block, const Masks& masks) {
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
  fft.Calculate(block, masks.exclusion.data(), masks.inclusion.data());
  fft.EndUpdate();
}

void BM_OneToneAnalysis(benchmark::State& state) {
  const std::vector<double> codes = spectrum_bench::sineCodes(static_cast<int>(state.range(0)));
  spectrum_bench::BareTransform bare(codes);
  TFFTStatistics statistics;
  TACPRData acpr;
  TFFT fft(&statistics, &acpr, 1);
  const Masks masks(codes.size() / 2);
  const kr::RealBuffer block(codes.data(), codes.size()); // the channel hands its block on shared
  analyseBlock(fft, block, masks); // storage, window and plans made once, as for the first block
  spectrum_bench::waitForLearnedPlans();
  bare.timeAgainst(state, "analysis", [&] {
    analyseBlock(fft, block, masks);
    benchmark::DoNotOptimize(statistics.SNR);
  });
}

} // namespace

BENCHMARK(BM_OneToneAnalysis)->Arg(65536)->Arg(1048576)->Unit(benchmark::kMillisecond);
