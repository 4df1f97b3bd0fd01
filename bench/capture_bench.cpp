// Capture speed: unpacking a capture's bytes into samples against a plain
// copy of the same bytes (goal: at most 3 times the copy), and whole
// captures from the simulated board through the library's exports in
// samples per second.
#include "krdll/boards/capture/Capture_Config_Calculator.h"
#include "krdll/boards/capture/Sample_Unpacker.h"
#include "krdll/description/capture/Capture_Configurations.h"
#include "krdll/description/tree/Root.h"
#include "tests/krdll/boards/Krdll_Library.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {

// 1,048,576 acquisitions, equal to max_acqs_per_buffer in the description below; at 4 bytes each
// that is 4 MiB of raw data.
constexpr std::uint32_t acquisitions = 1u << 20;

// Two 16-bit channels sharing each 32-bit FPGA word, as a description gives them.
Kr_Priv_Cap_Config two_channel_geometry() {
  // The process id in the name keeps benchmarks running at the same time from overwriting each
  // other's file.
  const auto path = std::filesystem::temp_directory_path() / ("kr_capture_bench_" + std::to_string(::getpid()));
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the loader opens it.
  std::ofstream(path) << R"(<kr5 version="1.0.0.0"><capture_configurations bit_width="16" num_bytes_per_acq="4"
      acq_num_channels="2" acq_num_samples_per_channel="1" max_acqs_per_buffer="1048576" max_bufs_per_set="1"
      num_sets="1" num_selectable_channels="2"><channel_selection><number>0</number><number>1</number>
      </channel_selection><lsb_pos><number>0</number><number>16</number></lsb_pos>
      <capture_configuration id="a" name="Two"/></capture_configurations></kr5>)";
  Root root;
  root.load_description_file(path.string());
  std::filesystem::remove(path);
  Capture_Config_Calculator calculator({0, false, true, false});
  calculator.read_xml_params("15 0");
  // Completes the loaded configurations in place, so it has to run before the private record is
  // read from them.
  calculator.complete_xml(*root.capture_configurations());
  // Returned by value, because root and the records it owns are gone once the function ends.
  return root.capture_configurations()->private_records()[0];
}

// Each iteration times one copy and one unpack of the same bytes back to back, so a change in
// machine load falls on both and largely cancels in the ratio.
void BM_UnpackAgainstCopy(benchmark::State& state) {
  const Kr_Priv_Cap_Config geometry = two_channel_geometry();
  const std::size_t bytes = static_cast<std::size_t>(acquisitions) * geometry.num_bytes_per_acq;
  // The unpacker's input carries its padding beyond the data; the copy moves only the data bytes,
  // so the padding stays out of the comparison.
  std::vector<std::uint8_t> raw(bytes + Sample_Unpacker::padding);
  // The fixed seed gives the same bytes in every run.
  std::mt19937 random(1);
  for (auto& byte : raw)
    byte = static_cast<std::uint8_t>(random());
  std::vector<std::uint8_t> copy(bytes);
  // One sample per channel and acquisition: 2 x 1,048,576 = 2,097,152 values.
  std::vector<std::int32_t> samples(static_cast<std::size_t>(acquisitions) * 2);
  // Built before the loop, so its set-up cost is not part of the unpack time.
  const Sample_Unpacker unpacker(geometry, Sample_Unpacker::mask_for(16), acquisitions);

  using Clock = std::chrono::steady_clock;
  double copy_seconds = 0, unpack_seconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::memcpy(copy.data(), raw.data(), bytes);
    // Makes the result count as used, or the compiler could drop the copy.
    benchmark::DoNotOptimize(copy.data());
    const auto t1 = Clock::now();
    unpacker.unpack(raw.data(), acquisitions, samples.data(), 0, 0);
    benchmark::DoNotOptimize(samples.data());
    const auto t2 = Clock::now();
    copy_seconds += std::chrono::duration<double>(t1 - t0).count();
    unpack_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = unpack_seconds / copy_seconds;
  // Mean time per iteration: 0.5 s summed over 100 iterations gives 5,000 microseconds.
  state.counters["copy_us"] = copy_seconds * 1e6 / static_cast<double>(state.iterations());
  state.counters["unpack_us"] = unpack_seconds * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UnpackAgainstCopy)->Unit(benchmark::kMillisecond);

// Start, read and end of one capture of the simulated ADC, as the host's
// read thread runs them, with the library's log off.
void BM_SimulatedCaptureThroughput(benchmark::State& state) {
  kr::test::Krdll_Library library;
  kr::test::Library_Folder folder;
  // A named, non-const string, since the export is handed a writable character pointer.
  std::string directory = folder.image_directory();
  library.KrChangeImageDirectory(directory.data());
  library.KrDebugModuleModifyAll(0);
  KrWord count = 0;
  char** names = nullptr;
  KrVersionNumber version{};
  std::int32_t status = 0;
  KrWord duts = 0;
  char** dut_names = nullptr;
  KrDUTInfo info{};
  // The || chain fixes the bring-up order and stops at the first call that does not return 1, so
  // no step runs on a board whose previous step failed.
  if (library.KrBoardEnum(&count, &names, &version) != 1 || count != 1 ||
      library.KrBoardOpen(0, nullptr, &status, &version) != 1 || library.KrBoardDUTEnum(0, &duts, &dut_names) != 1 ||
      library.KrBoardLoadFPGA(0, 0, nullptr, &version) != 1 || library.KrBoardReadDUTInfo(0, 0, &info, &version) != 1) {
    state.SkipWithError("the simulated board did not come up");
    return;
  }
  const auto size = static_cast<KrWord>(state.range(0));
  std::vector<std::uint32_t> samples(size);
  Kr_Capture_Request request{};
  request.TransferSize = size;
  request.DataFormat = KrTwosComplementFormat;
  for (auto _ : state) {
    std::uint32_t done = 0;
    // Start, read and end are timed together as one capture; a failed step skips the ones after
    // it.
    if (library.KrBoardWriteCaptureStart(0, 0, &request) != 1 ||
        library.KrBoardReadCaptureData(0, 0, samples.data(), size, &done) != 1 ||
        library.KrBoardWriteCaptureEnd(0, 0) != 1) {
      state.SkipWithError("capture failed");
      // SkipWithError does not leave the loop by itself; after the break the shutdown below still
      // runs.
      break;
    }
    benchmark::DoNotOptimize(samples.data());
  }
  // kIsRate divides the total by the elapsed time: 100 captures of 4,096 samples in 2 s report
  // 204,800 per second.
  state.counters["samples_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * size, benchmark::Counter::kIsRate);
  library.KrShutdown();
}
// Wall time is the base for the rate, so time spent waiting inside a capture counts, which CPU
// time would leave out.
BENCHMARK(BM_SimulatedCaptureThroughput)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
