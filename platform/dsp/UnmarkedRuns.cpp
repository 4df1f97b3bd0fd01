#include "platform/dsp/UnmarkedRuns.h"

#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#define KR_HAVE_AVX2_PATH 1
#endif

namespace kr {
namespace {

constexpr int kRun = kUnmarkedRun;

// The first largest of the lanes' leaders: a lane holds the first of its
// largest elements, so among equal values the lowest index is the first.
void takeLeader(double value, int index, Extremum& largest) {
  if (index < 0)
    return;
  if (largest.index < 0 || value > largest.value || (value == largest.value && index < largest.index))
    largest = {index, value};
}

#if defined(KR_HAVE_AVX2_PATH)
bool hasAvx2() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
  }();
  return available;
}

// Lane j of a run's two vectors holds elements k+j and k+j+4: the sums are
// those of the scalar loop below, lane for lane (built without FMA, which
// the compiler would otherwise fuse the squares' products and sums into).
// Each of the eight lanes keeps the first element above its leader, the
// index as a double (exact far beyond an int's range); a new leader is rare
// past the first runs, so the leaders are only compared with until one is
// beaten. A NaN element makes its lane's sum NaN, and squares summed give
// NaN no other way.
__attribute__((target("avx2"))) void runSquares4(const double* v, const std::uint8_t* mask, int k, int end,
                                                 UnmarkedRunSquares& r) {
  __m256d sum = _mm256_setzero_pd();
  __m256d bestA = _mm256_set1_pd(-INFINITY);
  __m256d bestB = bestA;
  __m256d atA = _mm256_set1_pd(-1.0);
  __m256d atB = atA;
  const __m256d lanesA = _mm256_set_pd(3.0, 2.0, 1.0, 0.0);
  const __m256d lanesB = _mm256_set_pd(7.0, 6.0, 5.0, 4.0);
  int runs = 0;
  for (; k + kRun <= end; k += kRun) {
    // A long block's elements were written on the threads of the pass
    // before: asked for well ahead, they come from the other cores' caches
    // half again as fast as the processor's own fetching brings them.
    _mm_prefetch(reinterpret_cast<const char*>(v + k + 1024), _MM_HINT_T0);
    if (!isUnmarkedRun(mask, k))
      continue;
    ++runs;
    const __m256d a = _mm256_loadu_pd(v + k);
    const __m256d b = _mm256_loadu_pd(v + k + 4);
    sum = _mm256_add_pd(sum, _mm256_add_pd(_mm256_mul_pd(a, a), _mm256_mul_pd(b, b)));
    const __m256d aLeads = _mm256_cmp_pd(a, bestA, _CMP_GT_OQ);
    const __m256d bLeads = _mm256_cmp_pd(b, bestB, _CMP_GT_OQ);
    if (_mm256_movemask_pd(_mm256_or_pd(aLeads, bLeads)) == 0)
      continue;
    const __m256d base = _mm256_set1_pd(static_cast<double>(k));
    atA = _mm256_blendv_pd(atA, _mm256_add_pd(base, lanesA), aLeads);
    atB = _mm256_blendv_pd(atB, _mm256_add_pd(base, lanesB), bLeads);
    bestA = _mm256_blendv_pd(bestA, a, aLeads);
    bestB = _mm256_blendv_pd(bestB, b, bLeads);
  }
  double sums[4], values[8], indices[8];
  _mm256_storeu_pd(sums, sum);
  _mm256_storeu_pd(values, bestA);
  _mm256_storeu_pd(values + 4, bestB);
  _mm256_storeu_pd(indices, atA);
  _mm256_storeu_pd(indices + 4, atB);
  for (int lane = 0; lane < 4; ++lane) {
    r.sums[lane] = sums[lane];
    r.anyNaN = r.anyNaN || std::isnan(sums[lane]);
  }
  for (int lane = 0; lane < 8; ++lane)
    takeLeader(values[lane], static_cast<int>(indices[lane]), r.largest);
  r.runs = runs;
}
#endif

} // namespace

UnmarkedRunSquares vecUnmarkedRunSquares(const double* v, const std::uint8_t* mask, int begin, int end) {
  UnmarkedRunSquares r;
#if defined(KR_HAVE_AVX2_PATH)
  if (hasAvx2()) {
    runSquares4(v, mask, begin, end, r);
    return r;
  }
#endif
  for (int k = begin; k + kRun <= end; k += kRun) {
    if (!isUnmarkedRun(mask, k))
      continue;
    ++r.runs;
    for (int j = 0; j < 4; ++j)
      r.sums[j] += v[k + j] * v[k + j] + v[k + j + 4] * v[k + j + 4];
    for (int i = 0; i < kRun; ++i) {
      const double x = v[k + i];
      r.anyNaN = r.anyNaN || std::isnan(x);
      if (x > (r.largest.index < 0 ? -INFINITY : r.largest.value))
        r.largest = {k + i, x};
    }
  }
  return r;
}

} // namespace kr
