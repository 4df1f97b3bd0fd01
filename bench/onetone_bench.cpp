// A one-tone analysis of one block as a channel's worker makes it for an FFT
// plot: every per-block pass, from the raw block's conversion of signed
// capture codes through the general statistics and the engine's analysis to
// the spectrum handed to the display, with no bin masks, as a channel
// without FFT areas analyses. Timed against the program's own transform of the
// same length and a one-thread estimated FFTW plan, alternately in the same
// loop, once the program has learned its plans for the length. "ratio" is
// analysis time / the program's transform time, "ratio_1thread" analysis
// time / the one-thread plan's.
#include "kr5/channelmodel/TChannelAnalysis.h"
#include "kr5/channelmodel/TChannelJob.h"
#include "kr5/channelmodel/TChannelResults.h"
#include "platform/dataflow/RealBuffer.h"

#include "bench/spectrum_ratio.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

constexpr int kFFTPlot = 2;

TChannelJob blockJob(const std::vector<double>& codes) {
  TChannelJob job;
  job.PlotType = kFFTPlot;
  job.SamplingRate = 1e8;
  job.SampleWidth = 12;
  job.LinkSampleWidth = 12;
  job.Controls.WindowIndex = 7; // the four-term cosine window
  job.Controls.AutoOmittedBins = false;
  // Captured codes arrive as two's-complement values around zero.
  std::vector<double> signedCodes(codes);
  for (double& code : signedCodes)
    code -= 2048.0;
  job.Samples = kr::RealBuffer(std::move(signedCodes));
  return job;
}

void BM_OneToneAnalysis(benchmark::State& state) {
  const std::vector<double> codes = spectrum_bench::sineCodes(static_cast<int>(state.range(0)));
  spectrum_bench::ReferenceTransforms references(codes);
  TChannelAnalysis analysis(0, 1, nullptr);
  const TChannelJob job = blockJob(codes);
  // Storage, window and plans made once, as for the first block; then each
  // block's results are made in the arrays of the one before, as the worker
  // hands them back.
  TChannelResults results = analysis.Run(job);
  spectrum_bench::waitForLearnedPlans();
  references.timeAgainst(state, "analysis", [&] {
    results = analysis.Run(job, std::move(results));
    benchmark::DoNotOptimize(analysis.Statistics().SNR);
  });
}

} // namespace

BENCHMARK(BM_OneToneAnalysis)->Arg(65536)->Arg(1048576)->Unit(benchmark::kMillisecond);
