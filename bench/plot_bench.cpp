// Replot of a 1,048,576-point trace on the plot surface against the plot
// component's own replot of the same data on a bare component of the same
// size, timed alternately in the same loop. "ratio" is surface time / bare
// time, "surface_ms" the absolute time.
#include "platform/plot/PlotSurface.h"

#include <qcustomplot.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Block {
  std::vector<double> x, y;
  explicit Block(int n) : x(n), y(n) {
    std::uint32_t seed = 12345;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1664525u + 1013904223u;
      x[i] = i;
      y[i] = std::round(2048.0 + 2000.0 * std::sin(i * 0.0123) + (seed >> 24) / 16.0);
    }
  }
};

constexpr int Width = 1000;
constexpr int Height = 600;

// Both sides share the load of the machine: each iteration runs one of each.
template <class Surface, class Bare> void alternate(benchmark::State& state, Surface&& surface, Bare&& bare) {
  using Clock = std::chrono::steady_clock;
  double surfaceSeconds = 0.0;
  double bareSeconds = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bare();
    const auto t1 = Clock::now();
    surface();
    const auto t2 = Clock::now();
    bareSeconds += std::chrono::duration<double>(t1 - t0).count();
    surfaceSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = surfaceSeconds / bareSeconds;
  state.counters["surface_ms"] = 1e3 * surfaceSeconds / static_cast<double>(state.iterations());
  state.counters["bare_ms"] = 1e3 * bareSeconds / static_cast<double>(state.iterations());
}

void BM_Replot(benchmark::State& state) {
  const Block block(static_cast<int>(state.range(0)));

  QCustomPlot bare;
  bare.resize(Width, Height);
  bare.show();
  QCPGraph* graph = bare.addGraph();
  graph->setAdaptiveSampling(true);
  graph->setData(QVector<double>(block.x.begin(), block.x.end()), QVector<double>(block.y.begin(), block.y.end()),
                 true);
  bare.xAxis->setRange(0, block.x.size());
  bare.yAxis->setRange(0, 4096);

  kr::PlotSurface surface;
  surface.resize(Width, Height);
  surface.show();
  kr::PlotTrace& trace = *surface.Trace(surface.AddTrace());
  if (state.range(1) != 0)
    trace.SetShared(block.x, std::make_shared<const std::vector<double>>(block.y),
                    kr::TraceRange::Of(block.x, block.y));
  else
    trace.SetData(block.x, block.y);
  surface.XAxis().SetMinSpan(0, static_cast<double>(block.x.size()));
  surface.YAxis().SetMinSpan(0, 4096);
  QApplication::processEvents();

  alternate(
      state, [&] { surface.Replot(); }, [&] { bare.replot(QCustomPlot::rpImmediateRefresh); });
}

// A new block each time: the hand-over of the points and the replot.
void BM_NewBlock(benchmark::State& state) {
  const Block block(static_cast<int>(state.range(0)));
  QCustomPlot bare;
  bare.resize(Width, Height);
  bare.show();
  QCPGraph* graph = bare.addGraph();
  bare.xAxis->setRange(0, block.x.size());
  bare.yAxis->setRange(0, 4096);
  kr::PlotSurface surface;
  surface.resize(Width, Height);
  surface.show();
  kr::PlotTrace& trace = *surface.Trace(surface.AddTrace());
  surface.XAxis().SetMinSpan(0, static_cast<double>(block.x.size()));
  surface.YAxis().SetMinSpan(0, 4096);
  QApplication::processEvents();

  alternate(
      state,
      [&] {
        trace.SetData(block.x, block.y);
        surface.Replot();
      },
      [&] {
        graph->setData(QVector<double>(block.x.begin(), block.x.end()), QVector<double>(block.y.begin(), block.y.end()),
                       true);
        bare.replot(QCustomPlot::rpImmediateRefresh);
      });
}

} // namespace

// The trace holding a copy of the points, or sharing its owner's arrays.
BENCHMARK(BM_Replot)
    ->ArgNames({"n", "shared"})
    ->Args({1048576, 0})
    ->Args({1048576, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NewBlock)->Arg(1048576)->Unit(benchmark::kMillisecond)->UseRealTime();
