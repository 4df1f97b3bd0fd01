// Loading of board descriptions, as time per MiB of description: the shipped
// image directory's largest description, and generated ones of 1 to 8 MiB,
// well-formed (registers) and broken (a comment left open to the end).
// Loading must be linear in the size: the time per MiB stays flat from 1 to
// 8 MiB, and the fitted complexity reports N. The reference is reading the
// same file into memory, measured in the same run.

#include "krdll/description/tree/Root.h"
#include "krdll/log/Debug_Log.h"
#include "platform/sys/RegularFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr double mebibyte = 1024.0 * 1024.0;

// A description file in the temp folder for the benchmark's lifetime.
class Generated {
public:
  explicit Generated(const std::string& content) {
    static int counter = 0;
    path_ = (fs::temp_directory_path() /
             ("kr_bench_description_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".xml"))
                .string();
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~Generated() { fs::remove(path_); }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

std::string registers(std::size_t bytes) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kr5 version=\"1.0.0.0\">\n  <registers>\n";
  for (int i = 0; text.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    text += "    <register id=\"r" + n + "\" caption=\"Register " + n + "\" addr=\"" + std::to_string(i % 256) +
            "\" default=\"0x00\" address_space=\"spi\">\n"
            "      <bitfield id=\"low" +
            n + "\" display_name=\"Low\" start_bit=\"0\" num_bits=\"4\"/>\n      <bitfield id=\"high" + n +
            "\" display_name=\"High\" start_bit=\"4\" num_bits=\"4\"/>\n    </register>\n";
  }
  return text + "  </registers>\n</kr5>\n";
}

std::string unclosedComment(std::size_t bytes) { return "<kr5>\n<!-- " + std::string(bytes, 'x'); }

std::string largestShipped() {
  std::string largest;
  std::uintmax_t size = 0;
  for (const auto& entry : fs::recursive_directory_iterator(KR_HARDWARE_DIR))
    if (entry.is_regular_file() && entry.path().extension() == ".xml" && entry.file_size() > size) {
      size = entry.file_size();
      largest = entry.path().string();
    }
  return largest;
}

void perMebibyte(benchmark::State& state, std::uintmax_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetComplexityN(static_cast<std::int64_t>(bytes));
  state.counters["s_per_MiB"] = benchmark::Counter(static_cast<double>(state.iterations()) * bytes / mebibyte,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void load(benchmark::State& state, const std::string& path) {
  Debug_Log::instance().set_all(false);
  for (auto _ : state) {
    Root root;
    benchmark::DoNotOptimize(root.load_description_file(path));
  }
  perMebibyte(state, fs::file_size(path));
}

void BM_ReadReference(benchmark::State& state) {
  const Generated file(registers(static_cast<std::size_t>(state.range(0))));
  std::string content;
  for (auto _ : state)
    benchmark::DoNotOptimize(kr::ReadRegularFile(file.path(), Root::max_description_size, content));
  perMebibyte(state, fs::file_size(file.path()));
}
BENCHMARK(BM_ReadReference)->RangeMultiplier(2)->Range(1 << 20, 8 << 20)->Unit(benchmark::kMillisecond);

void BM_LoadShipped(benchmark::State& state) { load(state, largestShipped()); }
BENCHMARK(BM_LoadShipped)->Unit(benchmark::kMicrosecond);

void BM_LoadGeneratedRegisters(benchmark::State& state) {
  const Generated file(registers(static_cast<std::size_t>(state.range(0))));
  load(state, file.path());
}
BENCHMARK(BM_LoadGeneratedRegisters)
    ->RangeMultiplier(2)
    ->Range(1 << 20, 8 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The loader reports each parse error on standard error; the bench's own
// output stays readable without them.
class QuietStandardError {
public:
  QuietStandardError() : saved_(::dup(2)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, 2);
    ::close(null);
  }
  ~QuietStandardError() {
    ::dup2(saved_, 2);
    ::close(saved_);
  }

private:
  int saved_;
};

void BM_LoadUnclosedComment(benchmark::State& state) {
  const Generated file(unclosedComment(static_cast<std::size_t>(state.range(0))));
  const QuietStandardError quiet;
  load(state, file.path());
}
BENCHMARK(BM_LoadUnclosedComment)
    ->RangeMultiplier(2)
    ->Range(1 << 20, 8 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
