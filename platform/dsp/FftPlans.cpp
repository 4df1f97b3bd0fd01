#include "platform/dsp/FftPlans.h"

#include <map>
#include <mutex>
#include <tuple>

namespace kr {
namespace {

struct PlanKey {
  FftPlans::Kind kind;
  int n;
  bool aligned;
  bool operator<(const PlanKey& o) const { return std::tie(kind, n, aligned) < std::tie(o.kind, o.n, o.aligned); }
};

struct PlanCache {
  std::mutex mutex;
  std::map<PlanKey, fftw_plan> plans;
};

// Never destroyed: plans stay valid for transforms run while the program ends.
PlanCache& cache() {
  static PlanCache* instance = new PlanCache;
  return *instance;
}

bool isAligned(const void* p) { return fftw_alignment_of(static_cast<double*>(const_cast<void*>(p))) == 0; }

fftw_plan makePlan(FftPlans::Kind kind, int n, bool aligned) {
  // The planner only looks at these arrays (FFTW_ESTIMATE); the transforms run
  // later on the caller's arrays.
  const unsigned flags = FFTW_ESTIMATE | (aligned ? 0u : FFTW_UNALIGNED);
  fftw_complex* out = fftw_alloc_complex(n);
  fftw_plan plan = nullptr;
  if (kind == FftPlans::Kind::RealForward) {
    double* in = fftw_alloc_real(n);
    plan = fftw_plan_dft_r2c_1d(n, in, out, flags);
    fftw_free(in);
  } else {
    fftw_complex* in = fftw_alloc_complex(n);
    plan = fftw_plan_dft_1d(n, in, out, FFTW_BACKWARD, flags);
    fftw_free(in);
  }
  fftw_free(out);
  return plan;
}

} // namespace

fftw_plan FftPlans::get(Kind kind, int n, const void* in, const void* out) {
  if (n < 1)
    return nullptr;
  const PlanKey key{kind, n, isAligned(in) && isAligned(out)};
  PlanCache& c = cache();
  std::lock_guard lock(c.mutex);
  auto it = c.plans.find(key);
  if (it == c.plans.end())
    it = c.plans.emplace(key, makePlan(kind, n, key.aligned)).first;
  return it->second;
}

} // namespace kr
