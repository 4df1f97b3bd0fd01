// What a logger call of a switched-off module costs, against an empty
// function call with the same argument. Every method of KR5 logs its entry
// and exit, so this is paid on every call of every method: it must be a
// filter check and nothing else. The counters "allocs" and "locks" count heap
// allocations and mutex locks per call (interposed below; not available under
// the sanitizers, which own those functions).

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMyCodeSiteObject.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> locks{0};
} // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KR_COUNT_CALLS 1
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
  if (counting.load(std::memory_order_relaxed))
    allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  if (counting.load(std::memory_order_relaxed))
    allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
  if (counting.load(std::memory_order_relaxed))
    allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(pointer, size);
}
void free(void* pointer) { __libc_free(pointer); }

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  using Lock = int (*)(pthread_mutex_t*);
  static const Lock real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  if (counting.load(std::memory_order_relaxed))
    locks.fetch_add(1, std::memory_order_relaxed);
  return real(mutex);
}
}
#endif

namespace {

__attribute__((noinline)) void emptyFunction(const char* name) { benchmark::DoNotOptimize(name); }

// A logging layer in a folder of its own with one switched-off module.
struct Layer {
  Layer()
      : layer(dir.path() + QStringLiteral("/"), QStringLiteral("User"), QString(), nullptr, nullptr),
        logger(layer.GetCodeSiteObject("TFormPlot", "Plot Module", false, 0x57B12A)) {}
  ~Layer() { layer.ReleaseCodeSiteObject(logger); }
  QTemporaryDir dir;
  TFormCodeSite layer;
  TMyCodeSiteObject* logger;
};

void reportCounts([[maybe_unused]] benchmark::State& state) {
  counting = false;
#ifdef KR_COUNT_CALLS
  const double calls = static_cast<double>(state.iterations());
  state.counters["allocs"] = static_cast<double>(allocations.exchange(0)) / calls;
  state.counters["locks"] = static_cast<double>(locks.exchange(0)) / calls;
#endif
}

void BM_EmptyFunction(benchmark::State& state) {
  for (auto _ : state)
    emptyFunction("TFormPlot::Paint");
}
BENCHMARK(BM_EmptyFunction);

void BM_DisabledEnterMethod(benchmark::State& state) {
  Layer layer;
  counting = true;
  for (auto _ : state)
    layer.logger->EnterMethod("TFormPlot::Paint");
  reportCounts(state);
}
BENCHMARK(BM_DisabledEnterMethod);

void BM_DisabledFormattedInfo(benchmark::State& state) {
  Layer layer;
  const QString file = QStringLiteral("Plot.plt");
  counting = true;
  for (auto _ : state)
    layer.logger->InfoFmt("Saving %s with %d channels", file, 4);
  reportCounts(state);
}
BENCHMARK(BM_DisabledFormattedInfo);

// Both loops in one run: "ratio" is disabled call time / empty call time.
void BM_DisabledCallVsEmptyFunction(benchmark::State& state) {
  Layer layer;
  constexpr int Calls = 100000;
  double logged = 0;
  double empty = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < Calls; ++i)
      layer.logger->EnterMethod("TFormPlot::Paint");
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < Calls; ++i)
      emptyFunction("TFormPlot::Paint");
    const auto t2 = std::chrono::steady_clock::now();
    logged += std::chrono::duration<double>(t1 - t0).count();
    empty += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = empty > 0 ? logged / empty : 0;
}
BENCHMARK(BM_DisabledCallVsEmptyFunction);

// For scale: the same call with the module switched on writes a record.
void BM_EnabledEnterMethod(benchmark::State& state) {
  Layer layer;
  layer.logger->SetTag(1);
  for (auto _ : state)
    layer.logger->EnterMethod("TFormPlot::Paint");
}
BENCHMARK(BM_EnabledEnterMethod);

} // namespace
