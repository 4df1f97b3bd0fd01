// The whole program as a user runs it: KR5 on the board library the build
// makes, offscreen, its first plot switched to FFT (with its readouts), and a
// Continuous capture from the simulated board at 65,536 and at 1,048,576
// samples, each for 60 s from its first block, the user-interface thread
// left to its own message loop. Halfway through, the FFT window is changed,
// as a user changes it while capturing.
//   blocks_per_s   whole blocks the data link handed on, per second
//   ui_late_ms     the worst lateness of a 1 ms timer on the user-interface
//                  thread over the whole run, from the capture's start: how
//                  long the window failed to answer
//   steady_late_ms the same, leaving out the 5 s from the window change
//   steady_late_cpu_ms  the user-interface thread's own CPU time in that
//                  worst stretch, and steady_late_wait_ms the time in it the
//                  thread was ready to run but waited for a processor (the
//                  machine's other load), as the scheduler counts them (read
//                  at every tick, a few microseconds of the thread's time)
//   change_late_ms the same, over the 5 s from the window change only
//   replots        the plot window's replots over the run
//   replot_cpu_ms  the user-interface thread's CPU time a replot takes, on
//                  average, and replot_cpu_max_ms the most one took
//   reduce_cpu_ms  the CPU time a block took on the plot's reduction thread,
//                  which reduces a long trace to pixel columns and draws the
//                  line the replot then lays over the plot: the part of the
//                  drawing done off the user-interface thread
//   peak_rss_mb    the process's largest resident memory, sampled every 50 ms
//                  on a thread of its own from the capture's start to 2 s
//                  after Stop and the learning of its plans
//   peak_over_idle_mb  the same, above the idle figure
//   change_peak_over_idle_mb  the largest over the 5 s from the window
//                  change, above the idle figure
//   rss_mb         the process's resident memory 2 s after Stop, once the
//                  capture's plans are learned
//   idle_rss_mb    the process's resident memory before the first capture
//   bad_blocks     blocks that did not arrive whole
//   board_cpu_ms   the CPU time a block took on the board library's worker
//                  thread: the simulated board's own cost, and the library's
//   read_cpu_ms    the same on the program's read thread, which takes each
//                  block from the library
// Each size runs once for the process (the board library cannot start again
// after its shutdown). The source's own cost is reported apart
// (board_cpu_ms); the reference for the rate is the read thread's own
// pauses (at most 25 blocks a second).
#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/readouts/TFFTViewControls.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "kr5/shell/ProgramEntry.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/forms/TFormMain.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/dataflow/SampleInput.h"
#include "platform/dsp/FftPlans.h"
#include "tests/support/QuietSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <qcustomplot.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFFTPlot = 2;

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

// The CPU time, in ms, the process's threads named name have taken so far.
double threadsCpuMs(const std::string& name) {
  const double tick = 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
  double total = 0.0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string taskName;
    std::getline(comm, taskName);
    if (taskName != name)
      continue;
    // The fields after the name's closing parenthesis; utime and stime are
    // the 12th and 13th of them.
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 0; i < 11; ++i)
      fields >> field;
    long user = 0;
    long system = 0;
    fields >> user >> system;
    total += static_cast<double>(user + system) * tick;
  }
  return total;
}

// The CPU time, in ms, the calling thread has taken so far.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The time, in ms, the calling thread has waited for a processor while ready
// to run, as the scheduler counts it.
double threadWaitMs() {
  std::ifstream schedstat("/proc/thread-self/schedstat");
  double running = 0.0;
  double waiting = 0.0;
  schedstat >> running >> waiting;
  return waiting * 1e-6;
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

// The largest resident memory of the process, read every 50 ms on a thread
// of its own so that a busy user-interface thread does not hide a peak.
class PeakMemory {
public:
  PeakMemory()
      : sampler_([this] {
          while (!stop_) {
            const double now = residentMegabytes();
            double seen = peak_;
            while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        }) {}
  ~PeakMemory() { stopped(); }
  PeakMemory(const PeakMemory&) = delete;
  PeakMemory& operator=(const PeakMemory&) = delete;

  // Stops sampling; the peak seen so far.
  double stopped() {
    stop_ = true;
    if (sampler_.joinable())
      sampler_.join();
    return peak_;
  }
  // The peak seen so far, sampling on from nothing.
  double restarted() { return peak_.exchange(0.0); }

private:
  std::atomic<bool> stop_ = false;
  std::atomic<double> peak_ = 0.0;
  std::thread sampler_;
};

// The user-interface thread's CPU time in each replot of a window's plots.
class ReplotCost {
public:
  explicit ReplotCost(QWidget& window) {
    for (QCustomPlot* plot : window.findChildren<QCustomPlot*>()) {
      connections_.push_back(QObject::connect(plot, &QCustomPlot::beforeReplot, [this] { start_ = threadCpuMs(); }));
      connections_.push_back(QObject::connect(plot, &QCustomPlot::afterReplot, [this] {
        const double spent = threadCpuMs() - start_;
        ++count_;
        total_ += spent;
        most_ = std::max(most_, spent);
      }));
    }
  }
  ~ReplotCost() {
    for (const QMetaObject::Connection& connection : connections_)
      QObject::disconnect(connection);
  }
  ReplotCost(const ReplotCost&) = delete;
  ReplotCost& operator=(const ReplotCost&) = delete;

  long count() const { return count_; }
  double meanMs() const { return count_ > 0 ? total_ / static_cast<double>(count_) : 0.0; }
  double mostMs() const { return most_; }

private:
  std::vector<QMetaObject::Connection> connections_;
  double start_ = 0.0;
  double total_ = 0.0;
  double most_ = 0.0;
  long count_ = 0;
};

// A 1 ms timer on the otherwise idle user-interface thread: each late tick
// is a stretch the window did not answer. Of the worst stretch it keeps the
// thread's own CPU time in it and the time the thread waited for a processor.
class LateTicks {
public:
  struct Stretch {
    double late = 0.0;
    double cpu = 0.0;
    double wait = 0.0;
  };

  LateTicks() {
    tick_.setTimerType(Qt::PreciseTimer);
    tick_.setInterval(1);
    QObject::connect(&tick_, &QTimer::timeout, [this] { ticked(); });
  }
  void Start() {
    mark(Clock::now(), threadCpuMs(), threadWaitMs());
    worst_ = {};
    tick_.start();
  }
  void Stop() { tick_.stop(); }
  // The worst stretch so far, starting again from nothing.
  Stretch Take() { return std::exchange(worst_, {}); }

private:
  void mark(Clock::time_point at, double cpu, double wait) {
    last_ = at;
    lastCpu_ = cpu;
    lastWait_ = wait;
  }
  void ticked() {
    const auto now = Clock::now();
    const double cpu = threadCpuMs();
    const double wait = threadWaitMs();
    const double late = std::chrono::duration<double, std::milli>(now - last_).count() - 1.0;
    if (late > worst_.late)
      worst_ = {late, cpu - lastCpu_, wait - lastWait_};
    mark(now, cpu, wait);
  }

  QTimer tick_;
  Clock::time_point last_;
  double lastCpu_ = 0.0;
  double lastWait_ = 0.0;
  Stretch worst_;
};

// Runs the user-interface thread's own message loop for a while.
void runEventLoop(std::chrono::milliseconds period) {
  QEventLoop loop;
  QTimer::singleShot(period, &loop, &QEventLoop::quit);
  loop.exec();
}

void BM_ContinuousFFT(benchmark::State& state) {
  const long samples = state.range(0);
  TFormMain& window = *Data->MainForm;
  if (Data->PlotList.empty()) {
    state.SkipWithError("the program made no plot window");
    return;
  }
  if (!selectSize(*Data->ADCPanel, samples)) {
    state.SkipWithError("the simulated board offers no capture of this size");
    return;
  }
  // Choosing the hardware puts the plot back to the time domain, as it does
  // for a user: the FFT plot is chosen after it.
  TFormPlot& plot = *Data->PlotList[0]->Plot;
  plot.Action("ActionFFT")->trigger();
  if (plot.PlotType != kFFTPlot) {
    state.SkipWithError("the plot window did not switch to FFT");
    return;
  }
  BlockCounter counter;
  counter.expected = samples;
  Data->DataLink->SLGenericReal.Output().Link(counter);

  LateTicks ticks;

  const auto* forms = dynamic_cast<const TPlotReadoutForms*>(plot.Readouts.get());
  if (forms == nullptr || forms->FFTControls == nullptr) {
    state.SkipWithError("the plot window has no FFT controls");
    return;
  }
  TFormFFTControls& controls = *forms->FFTControls;

  for (auto _ : state) {
    // Memory and lateness from the capture's start, before its first block.
    PeakMemory peak;
    ticks.Start();
    window.Commands().action("ContinuousAcquisition")->trigger(); // checks it: Continuous on
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (counter.blocks == 0 && Clock::now() < deadline)
      runEventLoop(std::chrono::milliseconds(1));
    const auto start = Clock::now();
    const long firstBlocks = counter.blocks;
    const double boardStart = threadsCpuMs("WorkerQueue");
    const double readStart = threadsCpuMs("ReadThread");
    const double reduceStart = threadsCpuMs("PlotReduction");
    ReplotCost replots(plot);
    runEventLoop(std::chrono::seconds(30));
    LateTicks::Stretch steadyLate = ticks.Take();
    double steadyPeak = peak.restarted();
    const int windows = controls.View->AdvOfficeComboBoxFFTWindow->count();
    controls.SelectWindow((controls.View->AdvOfficeComboBoxFFTWindow->currentIndex() + 1) % windows);
    runEventLoop(std::chrono::seconds(5));
    const double changeLate = ticks.Take().late;
    const double changePeak = peak.restarted();
    runEventLoop(std::chrono::seconds(25));
    ticks.Stop();
    const LateTicks::Stretch laterLate = ticks.Take();
    if (laterLate.late > steadyLate.late)
      steadyLate = laterLate;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long blocks = counter.blocks - firstBlocks;
    const double boardMs = threadsCpuMs("WorkerQueue") - boardStart;
    const double readMs = threadsCpuMs("ReadThread") - readStart;
    const double reduceMs = threadsCpuMs("PlotReduction") - reduceStart;
    window.Commands().action("ContinuousAcquisition")->trigger(); // unchecks it: Stop
    runEventLoop(std::chrono::seconds(2));
    // A long length's plan is measured once its capture stopped: its
    // scratch counts in the peak, and what stays after Stop is what the
    // program holds once that is done.
    kr::FftPlans::waitUntilLearned();
    steadyPeak = std::max(steadyPeak, peak.stopped());
    const double peakMegabytes = std::max(steadyPeak, changePeak);
    if (counter.blocks == 0) {
      state.SkipWithError("no blocks arrived");
      break;
    }
    state.counters["blocks_per_s"] = static_cast<double>(blocks) / seconds;
    state.counters["ui_late_ms"] = std::max(steadyLate.late, changeLate);
    state.counters["board_cpu_ms"] = blocks > 0 ? boardMs / static_cast<double>(blocks) : 0.0;
    state.counters["read_cpu_ms"] = blocks > 0 ? readMs / static_cast<double>(blocks) : 0.0;
    state.counters["reduce_cpu_ms"] = blocks > 0 ? reduceMs / static_cast<double>(blocks) : 0.0;
    state.counters["steady_late_ms"] = steadyLate.late;
    state.counters["steady_late_cpu_ms"] = steadyLate.cpu;
    state.counters["steady_late_wait_ms"] = steadyLate.wait;
    state.counters["change_late_ms"] = changeLate;
    state.counters["change_peak_over_idle_mb"] = changePeak - idleMegabytes;
    state.counters["replots"] = static_cast<double>(replots.count());
    state.counters["replot_cpu_ms"] = replots.meanMs();
    state.counters["replot_cpu_max_ms"] = replots.mostMs();
    state.counters["peak_rss_mb"] = peakMegabytes;
    state.counters["peak_over_idle_mb"] = peakMegabytes - idleMegabytes;
  }
  Data->DataLink->SLGenericReal.Output().Unlink(counter);
  state.counters["rss_mb"] = residentMegabytes();
  state.counters["idle_rss_mb"] = idleMegabytes;
  state.counters["bad_blocks"] = static_cast<double>(counter.bad);
}
BENCHMARK(BM_ContinuousFFT)->Arg(65536)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContinuousFFT)->Arg(1048576)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
      Data->PlotList[0]->Plot->Action("ActionFFT")->trigger(); // idle as the FFT plot
    idleMegabytes = residentMegabytes();
    benchmark::RunSpecifiedBenchmarks();
    window.close();
  });
  TFormDLLLoad::InstallSymbolSource(nullptr);
  benchmark::Shutdown();
  return 0;
}
