// The main of the benchmarks that need a QApplication: it lives on main's
// stack, so it is gone before Qt's own globals are torn down at exit (a
// function-static instance outlives them and crashes the process).
#include "bench/qt_bench_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace qt_bench {

namespace {
std::vector<std::function<void()>>& exitWork() {
  static std::vector<std::function<void()>> work;
  return work;
}
} // namespace

void atExit(std::function<void()> work) { exitWork().push_back(std::move(work)); }

} // namespace qt_bench

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& work : qt_bench::exitWork())
    work();
  return 0;
}
