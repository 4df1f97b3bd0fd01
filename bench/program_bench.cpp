// The whole program as a user runs it: KR5 on the board library the build
// makes, offscreen, its first plot switched to FFT (with its readouts), and a
// Continuous capture from the simulated board at 65,536 and at 1,048,576
// samples. The benchmark loop is the program's own message loop, each pass
// timed.
//   blocks_per_s   whole blocks the data link handed on, per second
//   ui_stall_ms    the longest pass of the user-interface thread's event loop
//   run_rss_mb     the process's resident memory at the end of the run, the
//                  capture still going
//   rss_mb         the process's resident memory after the run
//   idle_rss_mb    the process's resident memory before the first capture
//   bad_blocks     blocks that did not arrive whole
// Each size runs once for the process (the board library cannot start again
// after its shutdown); the bare reference for the rate is the read thread's
// own pauses (at most 25 blocks a second).
#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/shell/ProgramEntry.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/commands/CommandBar.h"
#include "kr5/shell/forms/TFormMain.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/dataflow/SampleInput.h"
#include "tests/support/QuietSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Counts the blocks the data link hands on, and those not whole.
class BlockCounter : public kr::SampleInput {
public:
  void Start(double) override {}
  void Data(const kr::RealBuffer& block) override {
    ++blocks;
    if (static_cast<long>(block.Size()) != expected)
      ++bad;
  }
  void Stop() override {}
  long blocks = 0;
  long bad = 0;
  long expected = 0;
};

double idleMegabytes = 0.0; // measured once the window is up, before any capture

double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0.0;
}

// Selects the first hardware entry and size offering `samples`.
bool selectSize(TFormADCPanel& panel, long samples) {
  QComboBox& hardware = *panel.AdvOfficeComboBoxHardwareSelect;
  QComboBox& sizes = *panel.AdvOfficeComboBoxAcquisitionSize;
  for (int h = 0; h < hardware.count(); ++h) {
    hardware.setCurrentIndex(h);
    panel.AdvOfficeComboBoxHardwareSelectChange();
    const int s = sizes.findData(QVariant::fromValue<qint64>(samples));
    if (s >= 0) {
      sizes.setCurrentIndex(s);
      panel.AcquisitionSizeChange();
      return true;
    }
  }
  return false;
}

void BM_ContinuousFFT(benchmark::State& state) {
  const long samples = state.range(0);
  TFormMain& window = *Data->MainForm;
  if (!selectSize(*Data->ADCPanel, samples)) {
    state.SkipWithError("the simulated board offers no capture of this size");
    return;
  }
  BlockCounter counter;
  counter.expected = samples;
  Data->DataLink->SLGenericReal.Output().Link(counter);

  double stall = 0.0;
  const auto pass = [&stall] {
    const auto t0 = Clock::now();
    QCoreApplication::processEvents();
    stall = std::max(stall, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  };
  window.Commands().action("ContinuousAcquisition")->trigger(); // checks it: Continuous on
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  // The first two blocks carry the plans and work arrays made once.
  while (counter.blocks < 2 && Clock::now() < deadline)
    pass();
  const long first = counter.blocks;
  stall = 0.0;
  const auto start = Clock::now();
  for (auto _ : state) {
    const long wanted = counter.blocks + 1;
    while (counter.blocks < wanted && Clock::now() < deadline + std::chrono::seconds(120))
      pass();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double runningMegabytes = residentMegabytes();
  window.Commands().action("ContinuousAcquisition")->trigger(); // unchecks it: Stop
  const auto settle = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < settle)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  Data->DataLink->SLGenericReal.Output().Unlink(counter);
  if (counter.blocks == first) {
    state.SkipWithError("no blocks arrived");
    return;
  }
  state.counters["blocks_per_s"] = static_cast<double>(counter.blocks - first) / seconds;
  state.counters["ui_stall_ms"] = stall;
  state.counters["run_rss_mb"] = runningMegabytes;
  state.counters["rss_mb"] = residentMegabytes();
  state.counters["idle_rss_mb"] = idleMegabytes;
  state.counters["bad_blocks"] = static_cast<double>(counter.bad);
}
BENCHMARK(BM_ContinuousFFT)->Arg(65536)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContinuousFFT)->Arg(1048576)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  QTemporaryDir dataFolder, lockFolder, programFolder;
  qputenv("KR5_DATA_DIR", dataFolder.path().toUtf8());
  // A fresh data folder would start with the update question, a modal box
  // nobody answers offscreen.
  if (!kr::test::writeQuietSettings(dataFolder.path())) {
    fprintf(stderr, "cannot write the settings file\n");
    return 1;
  }
  qputenv("XDG_RUNTIME_DIR", lockFolder.path().toUtf8());
  qputenv("KR5_PROGRAM_DIR", programFolder.path().toUtf8());
  const QString library = QCoreApplication::applicationDirPath() + "/../bin/libkrdll.so";
  void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  TFormDLLLoad::InstallSymbolSource([handle](const char* name) { return dlsym(handle, name); });
  RunKR5([] {
    TFormMain& window = *Data->MainForm;
    window.show();
    // The capture panel chooses its channel a moment after the start.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Data->ADCPanel->AdvOfficeComboBoxHardwareSelect->count() == 0 && Clock::now() < deadline)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!Data->PlotList.empty())
      Data->PlotList[0]->Plot->Action("ActionFFT")->trigger();
    idleMegabytes = residentMegabytes();
    benchmark::RunSpecifiedBenchmarks();
    window.close();
  });
  TFormDLLLoad::InstallSymbolSource(nullptr);
  benchmark::Shutdown();
  return 0;
}
