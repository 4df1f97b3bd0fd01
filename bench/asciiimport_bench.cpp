// An ASCII data file of 1,048,576 rows of two columns read as the import
// dialog reads it: the listing read when the folder is listed (block search,
// type vote) and the full read when Import is pressed. Reported in MB/s of
// file text, and as "ratio" against a bare read of the same file's bytes
// timed alternately in the same loop; the goal is at least 100 MB/s, a
// parser that keeps up with the disk.
#include "kr5/channels/import/TASCIIImport.h"
#include "kr5/channels/import/TImportFileInfo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A 14-bit sine and its sample number, one row a line, after a header line.
std::filesystem::path writeDataFile(int rows) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kr_asciiimport_bench_" + std::to_string(::getpid()) + ".txt");
  std::ofstream out(path, std::ios::binary);
  out << "Sample data, two columns\r\n";
  for (int r = 0; r < rows; ++r)
    out << std::lround(8192.0 + 8000.0 * std::sin(2.0 * std::numbers::pi * 1021.0 * r / rows)) << '\t' << r << "\r\n";
  return path;
}

std::size_t bareRead(const std::filesystem::path& path, std::vector<char>& buffer) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::size_t total = 0;
  while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file))
    total += got;
  std::fclose(file);
  return total;
}

// A record readied for the listing read, or with full for the read of every
// row the listing found.
TImportFileInfo* readied(const std::filesystem::path& path, bool full) {
  auto* info = new TImportFileInfo;
  info->FileName = QString::fromStdString(path.string());
  info->LinesToSample = 1024;
  TASCIIImport::Prepare(*info);
  if (full) {
    TASCIIImport::Execute(*info, std::stop_token());
    TASCIIImport::Prepare(*info);
  }
  return info;
}

void BM_ReadTwoColumns(benchmark::State& state, bool full) {
  const std::filesystem::path path = writeDataFile(static_cast<int>(state.range(0)));
  const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::vector<char> buffer(1 << 20);
  using Clock = std::chrono::steady_clock;
  double bareSeconds = 0.0, readSeconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::unique_ptr<TImportFileInfo> info(readied(path, full));
    state.ResumeTiming();
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(bareRead(path, buffer));
    const auto t1 = Clock::now();
    TASCIIImport::Execute(*info, std::stop_token());
    const auto t2 = Clock::now();
    if (info->RowCount != 1048576 || info->ColumnCount != 2)
      std::abort();
    benchmark::DoNotOptimize(info->ColumnData.data());
    bareSeconds += std::chrono::duration<double>(t1 - t0).count();
    readSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  std::filesystem::remove(path);
  state.counters["ratio"] = readSeconds / bareSeconds;
  state.counters["read_MBps"] = megabytes * static_cast<double>(state.iterations()) / readSeconds;
  state.counters["bare_MBps"] = megabytes * static_cast<double>(state.iterations()) / bareSeconds;
}

} // namespace

BENCHMARK_CAPTURE(BM_ReadTwoColumns, listing, false)->Arg(1048576)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadTwoColumns, import, true)->Arg(1048576)->Unit(benchmark::kMillisecond);
