// Loading the shipped scripted simulated board and its ADC through the
// engine, as a board open does: the common module, the board script and the
// DUT script, both objects created and ended again. The first load compiles
// all three into an empty cache; a cached load finds them by their hashes.
// Goal: a cached load takes at most 10 ms (the goal_ms counter), about a
// hundredth of the first load.
#include "krdll/scripts/Script_Engine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string image = std::string(KR_SOURCE_DIR) + "/hardware";
const std::string scripts = image + "/scripts/";

void load_pair(Script_Engine& engine, const std::string& cache) {
  engine.set_build_settings({"", std::string(KR_SOURCE_DIR) + "/krdll/api", cache});
  engine.init("", image);
  Cypress_Eeprom eeprom{};
  Dut_Eeprom dut_eeprom{};
  const int board = engine.init_board(&eeprom, 0, scripts + "scripted*.brd.cpp", scripts + "scripted.brd.cpp");
  const int dut = engine.init_dut(&dut_eeprom, nullptr, 0, 0, scripts + "scripted_simfpga_simadc16*.dut.cpp",
                                  scripts + "scripted_simfpga_simadc16.dut.cpp");
  benchmark::DoNotOptimize(board + dut);
  engine.end_board(0);
  engine.scratch_all();
}

std::string fresh_folder() {
  std::string pattern = (fs::temp_directory_path() / "kr_script_bench_XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

void BM_FirstLoadCompiles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string cache = fresh_folder();
    Script_Engine engine;
    state.ResumeTiming();
    load_pair(engine, cache);
    state.PauseTiming();
    fs::remove_all(cache);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstLoadCompiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CachedLoad(benchmark::State& state) {
  const std::string cache = fresh_folder();
  {
    Script_Engine warm;
    load_pair(warm, cache);
  }
  Script_Engine engine;
  for (auto _ : state)
    load_pair(engine, cache);
  state.counters["goal_ms"] = 10;
  fs::remove_all(cache);
}
BENCHMARK(BM_CachedLoad)->Unit(benchmark::kMillisecond);

} // namespace
