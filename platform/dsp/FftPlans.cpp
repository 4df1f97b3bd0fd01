#include "platform/dsp/FftPlans.h"

#include "platform/dsp/FftWisdomFile.h"
#include "platform/sys/BackgroundThread.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace kr {
namespace {

struct PlanKey {
  FftPlans::Kind kind;
  int n;
  bool aligned;
  bool operator<(const PlanKey& o) const { return std::tie(kind, n, aligned) < std::tie(o.kind, o.n, o.aligned); }
};

// A measured plan may not take longer than this to make; FFTW then settles
// for the best it found. A length first used while a measure runs waits for
// the planner that long at most.
constexpr double kMeasureSeconds = 2.0;
// Measuring starts only once no new plan was asked for this long, so the
// plans a first block needs one after another are never held up by it. A
// long length also waits until no long transform ran for this long: its
// measure takes tens of megabytes of scratch (about 20 MB for a million
// points), which would come on top of a running capture's own blocks, and
// an estimated plan of a long length runs about as fast as a measured one.
constexpr std::chrono::milliseconds kQuiet{1000};

struct State {
  std::mutex planner; // every call into FFTW's planner, wisdom and plan destruction
  std::mutex saving;  // a save of the wisdom file and its log line
  std::mutex mutex;   // the fields below
  std::condition_variable changed;
  std::map<PlanKey, FftPlans::Plan> plans;
  std::map<PlanKey, bool> measured; // false: waiting to be measured
  std::deque<PlanKey> queue;
  std::vector<fftw_plan> retired; // replaced plans no transform holds any more
  std::chrono::steady_clock::time_point lastMiss;
  std::chrono::steady_clock::time_point lastLongUse; // of a length from kThreadedFrom up
  bool learning = false;
  bool busy = false;
  bool threadStarted = false;
  std::string path;
  FftPlans::Log log;
};

// Never destroyed: plans stay valid for transforms run while the program
// ends, and the background planner may still be measuring then.
State& state() {
  static State* instance = new State;
  return *instance;
}

bool isAligned(const void* p) { return fftw_alignment_of(static_cast<double*>(const_cast<void*>(p))) == 0; }

// Called with the planner lock held.
fftw_plan makePlan(const PlanKey& key, unsigned rigour) {
  static const bool threads = fftw_init_threads() != 0;
  if (threads)
    fftw_plan_with_nthreads(FftPlans::threadsFor(key.n));
  // The planner plans on its own arrays (a measuring planner overwrites
  // them); the transforms run later on the caller's arrays.
  const unsigned flags = rigour | (key.aligned ? 0u : FFTW_UNALIGNED);
  fftw_plan plan = nullptr;
  switch (key.kind) {
  case FftPlans::Kind::RealForward: {
    // A real transform has n/2 + 1 complex outputs; for a million points
    // planning on n would take 8 MB more while the planner measures.
    double* in = fftw_alloc_real(key.n);
    fftw_complex* out = fftw_alloc_complex(key.n / 2 + 1);
    plan = fftw_plan_dft_r2c_1d(key.n, in, out, flags);
    fftw_free(out);
    fftw_free(in);
    break;
  }
  case FftPlans::Kind::RealForwardInPlace: {
    // One array: the measure holds half of what an out-of-place one does.
    fftw_complex* data = fftw_alloc_complex(key.n / 2 + 1);
    plan = fftw_plan_dft_r2c_1d(key.n, reinterpret_cast<double*>(data), data, flags);
    fftw_free(data);
    break;
  }
  case FftPlans::Kind::ComplexBackward: {
    fftw_complex* in = fftw_alloc_complex(key.n);
    fftw_complex* out = fftw_alloc_complex(key.n);
    plan = fftw_plan_dft_1d(key.n, in, out, FFTW_BACKWARD, flags);
    fftw_free(out);
    fftw_free(in);
    break;
  }
  }
  return plan;
}

// A plan is destroyed by the background planner when it next holds the
// planner: the last holder of a replaced plan may be a transform on the
// user-interface thread, which must not wait for a measure.
FftPlans::Plan hold(fftw_plan plan) {
  if (plan == nullptr)
    return nullptr;
  return FftPlans::Plan(plan, [](fftw_plan p) {
    State& s = state();
    {
      std::lock_guard lock(s.mutex);
      s.retired.push_back(p);
    }
    s.changed.notify_all();
  });
}

// Called with the planner lock held.
void destroyRetired(State& s) {
  std::vector<fftw_plan> retired;
  {
    std::lock_guard lock(s.mutex);
    retired.swap(s.retired);
  }
  for (fftw_plan p : retired)
    fftw_destroy_plan(p);
}

void saveWisdom(State& s) {
  std::string text;
  {
    std::lock_guard lock(s.planner);
    char* exported = fftw_export_wisdom_to_string();
    if (exported == nullptr)
      return;
    text = exported;
    fftw_free(exported);
  }
  std::lock_guard saving(s.saving);
  std::string path;
  FftPlans::Log log;
  {
    std::lock_guard lock(s.mutex);
    if (!s.learning)
      return;
    path = s.path;
    log = s.log;
  }
  const FileResult written = writeWisdomFile(path, text);
  if (!written.ok() && log)
    log("FFT plans not saved to " + path + ": " + written.reason);
}

// The first length in the queue that may be measured soonest, and from when.
// Called with the state lock held, the queue not empty.
struct NextMeasure {
  std::deque<PlanKey>::iterator key;
  std::chrono::steady_clock::time_point from;
};
NextMeasure nextToMeasure(State& s) {
  NextMeasure next{s.queue.end(), std::chrono::steady_clock::time_point::max()};
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    const bool isLong = it->n >= FftPlans::kThreadedFrom;
    const auto from = std::max(s.lastMiss, isLong ? s.lastLongUse : s.lastMiss) + kQuiet;
    if (from < next.from)
      next = {it, from};
  }
  return next;
}

void measureInBackground() {
  runAsBackgroundThread();
  State& s = state();
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.changed.wait(lock, [&s] { return !s.queue.empty() || !s.retired.empty(); });
    if (s.queue.empty()) {
      lock.unlock();
      {
        std::lock_guard planner(s.planner);
        destroyRetired(s);
      }
      lock.lock();
      continue;
    }
    const auto next = nextToMeasure(s);
    if (std::chrono::steady_clock::now() < next.from) {
      s.changed.wait_until(lock, next.from);
      continue;
    }
    const PlanKey key = *next.key;
    s.queue.erase(next.key);
    s.busy = true;
    lock.unlock();
    FftPlans::Plan plan;
    {
      std::lock_guard planner(s.planner);
      destroyRetired(s);
      fftw_set_timelimit(kMeasureSeconds);
      plan = hold(makePlan(key, FFTW_MEASURE));
    }
    if (plan)
      saveWisdom(s);
    // Measuring a long length leaves this thread's heap with megabytes of
    // freed scratch (about 20 MB for a million points) that would otherwise
    // stay resident for the program's life: this thread allocates little
    // else to reuse it.
    malloc_trim(0);
    lock.lock();
    // The replaced plan is let go outside the lock: its deleter takes it.
    FftPlans::Plan replaced;
    if (plan)
      replaced = std::exchange(s.plans[key], plan);
    s.measured[key] = true;
    s.busy = false;
    s.changed.notify_all();
    lock.unlock();
    replaced.reset();
    lock.lock();
  }
}

// Called with the state lock held.
void askToMeasure(State& s, const PlanKey& key) {
  if (!s.learning || s.measured.contains(key))
    return;
  s.measured[key] = false;
  s.queue.push_back(key);
  if (!s.threadStarted) {
    std::thread(measureInBackground).detach();
    s.threadStarted = true;
  }
  s.changed.notify_all();
}

} // namespace

int FftPlans::threadsFor(int n) {
  if (n < kThreadedFrom)
    return 1;
  // Asked for by every pass over a long block: the count is read once, as
  // the library reads it from the system each time.
  static const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  return threads;
}

FftPlans::Plan FftPlans::get(Kind kind, int n, const void* in, const void* out) {
  if (n < 1)
    return nullptr;
  const PlanKey key{kind, n, isAligned(in) && isAligned(out)};
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    if (n >= kThreadedFrom)
      s.lastLongUse = std::chrono::steady_clock::now();
    const auto it = s.plans.find(key);
    if (it != s.plans.end())
      return it->second;
  }
  Plan plan;
  bool fromWisdom = false;
  {
    std::lock_guard planner(s.planner);
    // Wisdom read at the start gives the measured plan at once.
    plan = hold(makePlan(key, FFTW_MEASURE | FFTW_WISDOM_ONLY));
    fromWisdom = plan != nullptr;
    if (!plan)
      plan = hold(makePlan(key, FFTW_ESTIMATE));
  }
  std::lock_guard lock(s.mutex);
  s.lastMiss = std::chrono::steady_clock::now();
  const auto [it, added] = s.plans.emplace(key, plan);
  if (added && plan) {
    if (fromWisdom)
      s.measured[key] = true;
    else
      askToMeasure(s, key);
  }
  return it->second;
}

void FftPlans::learnInto(const std::string& path, Log log) {
  State& s = state();
  std::string text, reason;
  if (readWisdomFile(path, text, reason)) {
    std::lock_guard planner(s.planner);
    if (!fftw_import_wisdom_from_string(text.c_str())) {
      fftw_forget_wisdom();
      reason = "not FFT plans of this program's FFTW";
    }
  }
  if (!reason.empty() && log)
    log("FFT plans in " + path + " ignored: " + reason);
  std::lock_guard lock(s.mutex);
  s.path = path;
  s.log = std::move(log);
  s.learning = true;
  for (const auto& [key, plan] : s.plans)
    askToMeasure(s, key);
}

void FftPlans::stopLearning() {
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.learning = false;
    s.log = nullptr;
    for (const PlanKey& key : s.queue)
      s.measured.erase(key);
    s.queue.clear();
  }
  // A save under way finishes (and logs) before this returns.
  std::lock_guard saving(s.saving);
}

void FftPlans::waitUntilLearned() {
  State& s = state();
  std::unique_lock lock(s.mutex);
  s.changed.wait(lock, [&s] { return s.queue.empty() && !s.busy; });
}

} // namespace kr
