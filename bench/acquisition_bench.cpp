// Continuous acquisition of 65,536-sample blocks from the simulated board
// through the built board library into the data link's output, where a
// counter takes them: the capture path alone, no analysis and no plot (the
// whole program with its FFT plot is bench_program). The bare reference is
// the read thread's own 20 ms pauses alone: two per block, so at most 25
// blocks a second. "blocks_per_s" is the rate reached, "ratio" that rate
// against the reference, "ui_stall_ms" the longest time the user-interface
// thread spent in one pass of its event loop while the blocks went through,
// and "ui_block_median_ms" the median time of the passes that took a block in,
// which a loaded machine's scheduling disturbs less. Each repetition starts a
// capture and waits for its stop before the next one.
#include "bench/qt_bench_main.h"
#include "kr5/acquisition/TADCHardwareEntry.h"
#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/acquisition/TReadThread.h"
#include "kr5/core/Session.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TSLDataLink.h"
#include "platform/dataflow/SampleInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class Counter : public kr::SampleInput {
public:
  void Start(double) override {}
  void Data(const kr::RealBuffer&) override { ++blocks; }
  void Stop() override {}
  long blocks = 0;
};

// The library, started once for the process (it cannot start again after
// its shutdown), with a board manager on it and a data link counting blocks.
struct Rig {
  QTemporaryDir folder;
  std::unique_ptr<TData> data;
  std::unique_ptr<TFormDLLLoad> loader;
  std::unique_ptr<THardware> hardware;
  Counter counter;
  TADCHardwareEntry entry;
  Kr_Capture_Request request{};
  QString failure;
  int ended = 0;

  Rig() {
    const QString library = QCoreApplication::applicationDirPath() + "/../bin/libkrdll.so";
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    qputenv("KR5_DATA_DIR", QFile::encodeName(folder.path()));
    data = std::make_unique<TData>();
    data->DataLink->SLGenericReal.Output().Link(counter);
    QDir::setCurrent(QFileInfo(library).absolutePath());
    loader = std::make_unique<TFormDLLLoad>(library);
    if (!loader->Bound()) {
      failure = "board library not bound: " + loader->FailureText();
      return;
    }
    QByteArray logFile = QFile::encodeName(folder.filePath("DLLLog.txt"));
    loader->KrDebugModuleSetOutputFilename(logFile.data());
    loader->KrDebugModuleModifyAll(0);
    THardwareHost host;
    host.ShowModal = [this](QDialog&) { failure = "a capture call failed"; };
    hardware = std::make_unique<THardware>(*loader, *data->AppSession, host);
    QObject::connect(data->AppSession, &Session::captureEnded, [this] { ++ended; });
    for (TBoardInfo& board : hardware->BoardInfo)
      for (TDUTInfo& dut : board.DUTInfo)
        for (TADCChannelInfo& channel : dut.ADCChannelInfo)
          if (!entry.Channel && channel.AcquiredChannels == 1 && channel.MaxTransferSize >= 65536 &&
              channel.MinTransferSize <= 65536)
            entry = {&board, &dut, &channel};
    if (!entry.Channel) {
      failure = "no single-channel capture of 65,536 samples on the simulated board";
      return;
    }
    hardware->SelectedADCBoard = entry.Board;
    hardware->SelectedADCDUT = entry.DUT;
    hardware->SelectedADCChannel = entry.Channel;
    request.TransferSize = 65536;
    request.ChannelDataIndex = static_cast<KrWord>(entry.Channel->Index);
    request.DataFormat = static_cast<KrDataFormat>(entry.Channel->DataFormat);
  }
};

Rig& rig() {
  static Rig* instance = [] {
    auto* made = new Rig;
    qt_bench::atExit([made] { delete made; });
    return made;
  }();
  return *instance;
}

void ContinuousSimulatedCapture(benchmark::State& state) {
  Rig& r = rig();
  if (!r.failure.isEmpty()) {
    state.SkipWithError(r.failure.toStdString().c_str());
    return;
  }
  r.hardware->StartAcquisition(false, &r.entry, &r.request);
  // The first block starts the count, so the capture's set-up is not timed.
  double stall = 0.0;
  std::vector<double> passes;
  const auto pass = [&stall, &passes, &r] {
    const long before = r.counter.blocks;
    const auto t0 = Clock::now();
    QCoreApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    stall = std::max(stall, ms);
    if (r.counter.blocks != before)
      passes.push_back(ms);
  };
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (r.counter.blocks == 0 && r.failure.isEmpty() && Clock::now() < deadline)
    pass();
  const long first = r.counter.blocks;
  const auto start = Clock::now();
  stall = 0.0;
  passes.clear();
  for (auto _ : state) {
    const long wanted = r.counter.blocks + 1;
    while (r.counter.blocks < wanted && r.failure.isEmpty() && Clock::now() < deadline + std::chrono::seconds(60))
      pass();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const int endedBefore = r.ended;
  r.hardware->StopAcquisition();
  while (r.ended == endedBefore && Clock::now() < deadline + std::chrono::seconds(90))
    QCoreApplication::processEvents();
  if (!r.failure.isEmpty() || r.counter.blocks == first) {
    state.SkipWithError(r.failure.isEmpty() ? "no blocks arrived" : r.failure.toStdString().c_str());
    return;
  }
  const double rate = static_cast<double>(r.counter.blocks - first) / seconds;
  const double reference = 1000.0 / (2.0 * static_cast<double>(TReadThread::DefaultPause.count()));
  state.counters["blocks_per_s"] = rate;
  state.counters["ratio"] = rate / reference;
  state.counters["ui_stall_ms"] = stall;
  std::sort(passes.begin(), passes.end());
  state.counters["ui_block_median_ms"] = passes.empty() ? 0.0 : passes[passes.size() / 2];
}
BENCHMARK(ContinuousSimulatedCapture)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
