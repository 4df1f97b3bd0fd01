// A continuous stream of 65,536-sample blocks through one FFT channel of a
// plot window, as a capture feeds it: each block goes through the data
// link's output into the channel's chain (raw, statistics, FFT, display
// stage), then the plot redraws. In the same loop the channel's FFT engine
// settings analyse the same block on a bare engine, the reference.
//   blocks_per_s   whole blocks (chain and redraw) per second
//   analysis_ms    the bare analysis of one block
//   chain_ms       the channel's whole chain for one block
//   display_ratio  (chain - analysis) / analysis: what the channel adds on top
//                  of the analysis
//   redraw_ms      the redraw after a block
// The second variant writes no statistics files, which shows what the
// per-block rewrite of the two text reports costs.
// A second benchmark redraws a 1,048,576-point time-domain trace of a
// channel: redraw_ms against the plot component's own
// replot of the same points at the same size (bare_ms, ratio).
#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TFFT.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/channelmodel/TChannelDataLink.h"
#include "kr5/channelmodel/TFFTControlSettings.h"
#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/Session.h"
#include "kr5/plot/PlotWindowFactory.h"
#include "kr5/plot/TFormPlot.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/dataflow/SampleStage.h"
#include "platform/plot/PlotSurface.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

class BenchDataLink : public TChannelDataLink {
public:
  int DataSource() const override { return dsHardware; }
  void SetDataSource(int) override {}
  int AcquiredChannels() const override { return 1; }
  int GetSampleWidth() const override { return 12; }
  int GetSGSampleWidth() const override { return 12; }
  int GetHWSampleWidth() const override { return 12; }
  int ImportSampleWidth() const override { return 12; }
  void SetImportSampleWidth(int) override {}
  double GetSamplingRate() const override { return 125e6; }
  void SetImportSamplingRate(double) override {}
  kr::SampleOutput& SourceOutput() override { return stage.Output(); }
  void Send(const kr::RealBuffer& block) {
    stage.SendStartCommand(GetSamplingRate());
    stage.SendData(block);
    stage.SendStopCommand();
  }
  kr::SampleStage stage;
};

std::vector<double> sineCodes(int n) {
  std::vector<double> codes(static_cast<std::size_t>(n));
  std::uint32_t seed = 12345;
  for (int m = 0; m < n; ++m) {
    seed = seed * 1664525u + 1013904223u;
    codes[static_cast<std::size_t>(m)] =
        std::round(2048.0 + 2000.0 * std::sin(2.0 * std::numbers::pi * 1021.0 * m / n) + (seed >> 28) / 8.0);
  }
  return codes;
}

struct BenchPlot {
  explicit BenchPlot(int plotType, bool statisticsFiles = true) {
    environment.DataLink = &link;
    if (statisticsFiles) {
      environment.QuickAccessPath = folder.path() + "/";
      environment.ExportPath = folder.path() + "/";
    }
    plot.reset(CreatePlotWindow(session, &info, plotType, environment, nullptr, 1));
    plot->resize(1200, 700);
    plot->show();
    QApplication::processEvents();
  }
  QTemporaryDir folder;
  BenchDataLink link;
  TPlotInfo info;
  TPlotEnvironment environment;
  Session session;
  std::unique_ptr<TFormPlot> plot;
};

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void BM_FFTChannelStream(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchPlot bench(2, state.range(1) != 0);
  const kr::RealBuffer block(sineCodes(n));
  TFormPlotChannel& channel = *bench.plot->Channels[0];

  TFFTStatistics statistics;
  TACPRData acpr;
  TFFT bare(&statistics, &acpr, 9);
  bare.SamplingRate = 125e6;
  bare.SetBitsPerSample(12);
  bare.SetHarmonicCount(channel.FFTStatistics.HarmonicCount);
  bare.SetWindowType(bench.plot->PlotContext.FFTControls->WindowIndex);
  const std::vector<std::uint8_t> exclusion(static_cast<std::size_t>(n / 2), 0);
  const std::vector<std::uint8_t> inclusion(static_cast<std::size_t>(n / 2), 1);

  bench.link.Send(block); // plans and work arrays are made once, before the stream
  channel.Model.WaitForResults();
  bare.Calculate(block, exclusion.data(), inclusion.data());
  double analysis = 0.0, chain = 0.0, redraw = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bare.Calculate(block, exclusion.data(), inclusion.data());
    const auto t1 = Clock::now();
    bench.link.Send(block);
    // A long block is analysed on the channel's worker: its results are in
    // and shown once taken.
    channel.Model.WaitForResults();
    const auto t2 = Clock::now();
    bench.plot->Plot->Replot();
    const auto t3 = Clock::now();
    analysis += seconds(t0, t1);
    chain += seconds(t1, t2);
    redraw += seconds(t2, t3);
  }
  const double count = static_cast<double>(state.iterations());
  state.counters["blocks_per_s"] = count / (chain + redraw);
  state.counters["analysis_ms"] = 1e3 * analysis / count;
  state.counters["chain_ms"] = 1e3 * chain / count;
  state.counters["display_ratio"] = (chain - analysis) / analysis;
  state.counters["redraw_ms"] = 1e3 * redraw / count;
  if (channel.Model.PlotData.Y.size() != static_cast<std::size_t>(n / 2 + 1))
    state.SkipWithError("the spectrum did not reach the plot");
}
BENCHMARK(BM_FFTChannelStream)
    ->ArgNames({"n", "files"})
    ->Args({65536, 1})
    ->Args({65536, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_TimeTraceRedraw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchPlot bench(1);
  const std::vector<double> codes = sineCodes(n);
  bench.link.Send(kr::RealBuffer(codes));
  bench.plot->Channels[0]->Model.WaitForResults();
  if (bench.plot->Channels[0]->PlotChannel->Count() != static_cast<std::size_t>(n))
    state.SkipWithError("the trace did not reach the plot");

  // The reference: the plot component alone, the same points at the plot's size.
  QCustomPlot bare;
  bare.resize(bench.plot->Plot->size());
  QVector<double> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = i;
    y[i] = codes[static_cast<std::size_t>(i)];
  }
  bare.addGraph()->setData(x, y, true);
  bare.rescaleAxes();
  bare.show();
  QApplication::processEvents();
  double redraw = 0.0, reference = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bare.replot(QCustomPlot::rpImmediateRefresh);
    const auto t1 = Clock::now();
    bench.plot->Plot->Replot();
    const auto t2 = Clock::now();
    reference += seconds(t0, t1);
    redraw += seconds(t1, t2);
  }
  state.counters["redraw_ms"] = 1e3 * redraw / static_cast<double>(state.iterations());
  state.counters["bare_ms"] = 1e3 * reference / static_cast<double>(state.iterations());
  state.counters["ratio"] = redraw / reference;
}
BENCHMARK(BM_TimeTraceRedraw)->Arg(1048576)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
