#include "platform/dsp/VectorOps.h"

#include "platform/dsp/BlockParts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define KR_HAVE_AVX2_PATH 1
#endif

namespace kr {
namespace {

// Element i of an even window of n elements of which w holds 0 … n/2.
inline double evenWindowAt(const double* w, int i, int n) { return i <= n / 2 ? w[i] : w[n - i]; }

double bitsToDouble(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::uint64_t doubleToBits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

constexpr std::uint64_t kMantissaBits = 0x000fffffffffffffULL;
constexpr std::uint64_t kOneBits = 0x3ff0000000000000ULL;
constexpr double kLn2 = 0.6931471805599453;

// ln x = e·ln 2 + ln c + ln(m/c) with x = m·2^e, m in [1, 2) and c the
// centre of m's 1/128 slice: |m/c − 1| < 1/257, so a degree-6 series of
// ln(1 + r) is exact to double precision. One table look-up of 1/c and ln c
// side by side, no division.
struct LnTable {
  struct alignas(16) Slice {
    double inverseCentre;
    double lnCentre;
  };
  Slice slice[128];
  LnTable() {
    for (int j = 0; j < 128; ++j) {
      const double centre = 1.0 + (j + 0.5) / 128.0;
      slice[j] = {1.0 / centre, std::log(centre)};
    }
  }
};

const LnTable kLnTable;

double lnPositiveNormal(double x) {
  const std::uint64_t bits = doubleToBits(x);
  const int exponent = static_cast<int>(bits >> 52) - 1023;
  const int slice = static_cast<int>((bits >> 45) & 127);
  const double m = bitsToDouble((bits & kMantissaBits) | kOneBits);
  const double r = m * kLnTable.slice[slice].inverseCentre - 1.0;
  const double r2 = r * r;
  const double low = r + r2 * (-0.5 + r * (1.0 / 3.0));
  const double high = r2 * r2 * (-0.25 + r * 0.2 + r2 * (-1.0 / 6.0));
  return exponent * kLn2 + kLnTable.slice[slice].lnCentre + (low + high);
}

// One part's four partial sums and lane extremes of a window pass.
struct WindowLanes {
  double sums[4] = {0.0, 0.0, 0.0, 0.0};
  double smallest[4];
  double largest[4];
};

// Where a window pass takes its codes from: the source's values, the values
// moved (CappedOffset), or the values moved and the codes written to the
// move's dst.
enum class CodeSource { Values, Moved, MovedAndWritten };

// The code a window pass takes from a source value: the value itself, or the
// value moved and capped as vecOffsetCapped moves it.
inline double cappedCode(double v, const CappedOffset& lift) {
  const double moved = v + lift.offset;
  return moved < lift.ceiling ? moved : lift.ceiling;
}

// Whether a window pass takes its codes' extremes from the source's range
// rather than lane by lane: where it measures the source and moves the
// values (a code is never NaN then).
constexpr bool codeExtremesOfRange(CodeSource source, bool measured) {
  return measured && source != CodeSource::Values;
}

constexpr double kSmallestNormal = std::numeric_limits<double>::min();
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln(x + offset)·factor where x + offset is positive, normal and finite; NaN otherwise.
double lnScaled(double x, double offset, double factor) {
  const double y = x + offset;
  const double r = lnPositiveNormal(y) * factor;
  return (y >= kSmallestNormal && y <= kLargest) ? r : kNaN;
}

// lnPositiveNormal with each multiply-add rounded once.
double lnPositiveNormalFused(double x) {
  const std::uint64_t bits = doubleToBits(x);
  const double exponent = static_cast<double>(static_cast<int>(bits >> 52) - 1023);
  const int slice = static_cast<int>((bits >> 45) & 127);
  const double m = bitsToDouble((bits & kMantissaBits) | kOneBits);
  const double r = std::fma(m, kLnTable.slice[slice].inverseCentre, -1.0);
  const double r2 = r * r;
  const double low = std::fma(r2, std::fma(r, 1.0 / 3.0, -0.5), r);
  const double high = r2 * r2 * std::fma(r2, -1.0 / 6.0, std::fma(r, 0.2, -0.25));
  return std::fma(exponent, kLn2, kLnTable.slice[slice].lnCentre) + (low + high);
}

double magnitude(const Complex& c) { return std::sqrt(c.real() * c.real() + c.imag() * c.imag()); }

// The first largest of two searches' leaders, the larger or the lower index
// of two equal ones: the join of lanes and of parts searched side by side.
void takeLargest(int index, double value, Extremum& largest) {
  if (index >= 0 && (largest.index < 0 || value > largest.value || (value == largest.value && index < largest.index)))
    largest = {index, value};
}

#if defined(__SSE2__)
// |src[0]| and |src[1]|: square roots of two magnitudes per instruction (the
// scalar library call keeps errno semantics and cannot be run two at a time).
__m128d magnitude2(const Complex* src) {
  const __m128d a = _mm_loadu_pd(reinterpret_cast<const double*>(src));
  const __m128d b = _mm_loadu_pd(reinterpret_cast<const double*>(src + 1));
  const __m128d aa = _mm_mul_pd(a, a);
  const __m128d bb = _mm_mul_pd(b, b);
  return _mm_sqrt_pd(_mm_add_pd(_mm_unpacklo_pd(aa, bb), _mm_unpackhi_pd(aa, bb)));
}
#endif

#if defined(KR_HAVE_AVX2_PATH)
// How far ahead a pass over a block asks for what it reads, in bytes. The
// block and its window come from another thread's writes, from the shared
// cache or from memory, at 65,536 values too (the passes beside a transform
// hold more than a core's own cache): asked for this far ahead, they arrive
// faster than the processor's own fetching brings them.
constexpr std::intptr_t kFetchAhead = 4096;

// Asks for the cache line ahead bytes past p (before it when negative); an
// address past the array is never read.
inline void fetchAt(const void* p, std::intptr_t ahead) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::intptr_t>(p) + ahead), _MM_HINT_T0);
}

// The running range of a vector loop, lane by lane: a NaN element is passed
// over (min and max return their second operand when either is NaN) and
// noted.
struct RangeLanes4 {
  __m256d low, high, nan;
};

__attribute__((target("avx2,fma"))) RangeLanes4 noRange4() {
  return {_mm256_set1_pd(std::numeric_limits<double>::infinity()),
          _mm256_set1_pd(-std::numeric_limits<double>::infinity()), _mm256_setzero_pd()};
}

__attribute__((target("avx2,fma"))) inline void takeInRange4(__m256d v, RangeLanes4& lanes) {
  lanes.low = _mm256_min_pd(v, lanes.low);
  lanes.high = _mm256_max_pd(v, lanes.high);
  lanes.nan = _mm256_or_pd(lanes.nan, _mm256_cmp_pd(v, v, _CMP_UNORD_Q));
}

__attribute__((target("avx2,fma"))) void joinRange4(const RangeLanes4& lanes, NumberRange& range) {
  double low[4], high[4];
  _mm256_storeu_pd(low, lanes.low);
  _mm256_storeu_pd(high, lanes.high);
  for (int lane = 0; lane < 4; ++lane) {
    range.smallest = low[lane] < range.smallest ? low[lane] : range.smallest;
    range.largest = high[lane] > range.largest ? high[lane] : range.largest;
  }
  range.anyNaN = range.anyNaN || _mm256_movemask_pd(lanes.nan) != 0;
}

// vecSpectrumMagnitudes for the bins k, k+1, … in blocks of four before
// bin end, their range going to range and, with Search, the first largest
// of each lane to largest; returns the first bin left.
template <bool Search>
__attribute__((target("avx2,fma"))) int spectrumMagnitudes4(const Complex* X, double scale, double* M, int k, int end,
                                                            NumberRange& range, Extremum& largest) {
  const __m256d s = _mm256_set1_pd(scale);
  RangeLanes4 lanes = noRange4();
  __m256d best = _mm256_set1_pd(-std::numeric_limits<double>::infinity());
  __m256d bestAt = _mm256_set1_pd(-1.0);
  const auto magnitudes = [&](int at) __attribute__((target("avx2,fma"))) {
    fetchAt(X + at, kFetchAhead);
    const __m256d a = _mm256_loadu_pd(reinterpret_cast<const double*>(X + at));     // bins at, at+1
    const __m256d b = _mm256_loadu_pd(reinterpret_cast<const double*>(X + at + 2)); // bins at+2, at+3
    // hadd gives the powers in the order at, at+2, at+1, at+3.
    const __m256d power = _mm256_permute4x64_pd(_mm256_hadd_pd(_mm256_mul_pd(a, a), _mm256_mul_pd(b, b)), 0xD8);
    const __m256d m = _mm256_mul_pd(_mm256_sqrt_pd(power), s);
    _mm256_storeu_pd(M + at, m);
    takeInRange4(m, lanes);
    return m;
  };
  // Each lane keeps the first of its largest bins, its index as a double;
  // past the first bins a new leader is rare, so eight bins at a time are
  // only compared with the leaders until one of them is beaten.
  const auto lead = [&](int at, __m256d m) __attribute__((target("avx2,fma"))) {
    const __m256d leads = _mm256_cmp_pd(m, best, _CMP_GT_OQ);
    const __m256d index = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(at)), _mm256_set_pd(3.0, 2.0, 1.0, 0.0));
    bestAt = _mm256_blendv_pd(bestAt, index, leads);
    best = _mm256_blendv_pd(best, m, leads);
  };
  if constexpr (Search) {
    for (; k + 7 < end; k += 8) {
      const __m256d m0 = magnitudes(k);
      const __m256d m1 = magnitudes(k + 4);
      if (_mm256_movemask_pd(_mm256_or_pd(_mm256_cmp_pd(m0, best, _CMP_GT_OQ), _mm256_cmp_pd(m1, best, _CMP_GT_OQ))) ==
          0)
        continue;
      lead(k, m0);
      lead(k + 4, m1);
    }
  }
  for (; k + 3 < end; k += 4) {
    const __m256d m = magnitudes(k);
    if constexpr (Search)
      lead(k, m);
  }
  joinRange4(lanes, range);
  if constexpr (Search) {
    double values[4], indices[4];
    _mm256_storeu_pd(values, best);
    _mm256_storeu_pd(indices, bestAt);
    for (int lane = 0; lane < 4; ++lane)
      takeLargest(static_cast<int>(indices[lane]), values[lane], largest);
  }
  return k;
}

// vecOffsetCapped for the elements i, i+1, … in blocks of four before end;
// returns the first element left.
__attribute__((target("avx2,fma"))) int offsetCapped4(const double* src, double offset, double ceiling, double* dst,
                                                      int i, int end, NumberRange& range) {
  const __m256d add = _mm256_set1_pd(offset);
  const __m256d cap = _mm256_set1_pd(ceiling);
  RangeLanes4 lanes = noRange4();
  for (; i + 3 < end; i += 4) {
    const __m256d v = _mm256_loadu_pd(src + i);
    const __m256d moved = _mm256_add_pd(v, add);
    _mm256_storeu_pd(dst + i, _mm256_blendv_pd(cap, moved, _mm256_cmp_pd(moved, cap, _CMP_LT_OQ)));
    takeInRange4(v, lanes);
  }
  joinRange4(lanes, range);
  return i;
}

// vecRange for the elements i, i+1, … in blocks of four before end; returns
// the first element left.
__attribute__((target("avx2,fma"))) int range4(const double* src, int i, int end, NumberRange& range) {
  RangeLanes4 lanes = noRange4();
  for (; i + 3 < end; i += 4)
    takeInRange4(_mm256_loadu_pd(src + i), lanes);
  joinRange4(lanes, range);
  return i;
}

// A window pass over the elements i, i+1, … in blocks of four before end
// (vecOffsetWindow, and vecWindowCodes with Source and Measured as it takes
// them): each lane's partial sum and extremes go to lanes, the source's
// range, taken lane by lane as vecRange takes it, to range. Returns the
// first element left.
template <CodeSource Source, bool Measured>
__attribute__((target("avx2,fma"))) int windowCodes4(const double* src, const CappedOffset* lift, double offset,
                                                     const double* w, double* dst, int n, int i, int end,
                                                     WindowLanes& lanes, NumberRange& range) {
  const __m256d add = _mm256_set1_pd(offset);
  constexpr bool kMoved = Source != CodeSource::Values;
  constexpr bool kExtremesOfRange = codeExtremesOfRange(Source, Measured);
  const __m256d up = _mm256_set1_pd(kMoved ? lift->offset : 0.0);
  const __m256d cap = _mm256_set1_pd(kMoved ? lift->ceiling : 0.0);
  __m256d sum = _mm256_setzero_pd();
  __m256d low = _mm256_loadu_pd(lanes.smallest);
  __m256d high = _mm256_loadu_pd(lanes.largest);
  RangeLanes4 measured = noRange4();
  double* const liftDst = Source == CodeSource::MovedAndWritten ? lift->dst : nullptr;
  const auto step = [&](int at, __m256d window) __attribute__((target("avx2,fma"))) {
    fetchAt(src + at, kFetchAhead);
    __m256d v = _mm256_loadu_pd(src + at);
    if constexpr (Measured)
      takeInRange4(v, measured);
    if constexpr (kMoved) {
      const __m256d moved = _mm256_add_pd(v, up);
      v = _mm256_blendv_pd(cap, moved, _mm256_cmp_pd(moved, cap, _CMP_LT_OQ));
    }
    if constexpr (Source == CodeSource::MovedAndWritten)
      _mm256_storeu_pd(liftDst + at, v);
    _mm256_storeu_pd(dst + at, _mm256_mul_pd(_mm256_add_pd(v, add), window));
    sum = _mm256_add_pd(sum, v);
    if constexpr (!kExtremesOfRange) {
      low = _mm256_min_pd(v, low);
      high = _mm256_max_pd(v, high);
    }
  };
  const int half = n / 2;
  for (; i + 3 <= half && i + 3 < end; i += 4) {
    fetchAt(w + i, kFetchAhead);
    step(i, _mm256_loadu_pd(w + i));
  }
  // The block across the middle takes its window values one by one; past it
  // the window is read backwards.
  if (i + 3 < end && i <= half) {
    step(i, _mm256_set_pd(evenWindowAt(w, i + 3, n), evenWindowAt(w, i + 2, n), evenWindowAt(w, i + 1, n),
                          evenWindowAt(w, i, n)));
    i += 4;
  }
  for (; i + 3 < end; i += 4) {
    fetchAt(w + (n - i - 3), -kFetchAhead);
    step(i, _mm256_permute4x64_pd(_mm256_loadu_pd(w + (n - i - 3)), 0x1B));
  }
  _mm256_storeu_pd(lanes.sums, sum);
  _mm256_storeu_pd(lanes.smallest, low);
  _mm256_storeu_pd(lanes.largest, high);
  if constexpr (Measured)
    joinRange4(measured, range);
  return i;
}

bool hasAvx2() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }();
  return available;
}
#endif

} // namespace

double spectrumLevel(double m, const LevelScale& scale) {
  if (!scale.fused)
    return lnScaled(m, scale.offset, scale.factor);
  const double y = m + scale.offset;
  const double r = lnPositiveNormalFused(y) * scale.factor;
  return (y >= kSmallestNormal && y <= kLargest) ? r : kNaN;
}

void vecAdd(const double* a, const double* b, double* dst, int n) {
  for (int i = 0; i < n; ++i)
    dst[i] = a[i] + b[i];
}

void vecAddScalar(const double* src, double value, double* dst, int n) {
  for (int i = 0; i < n; ++i)
    dst[i] = src[i] + value;
}

void vecMul(const double* a, const double* b, double* dst, int n) {
  for (int i = 0; i < n; ++i)
    dst[i] = a[i] * b[i];
}

void vecMulScalar(const double* src, double value, double* dst, int n) {
  for (int i = 0; i < n; ++i)
    dst[i] = src[i] * value;
}

void vecMulComplex(const Complex* a, const Complex* b, Complex* dst, int n) {
  for (int i = 0; i < n; ++i) {
    // Written out so that no NaN/infinity recovery of operator* slows the loop.
    const double re = a[i].real() * b[i].real() - a[i].imag() * b[i].imag();
    const double im = a[i].real() * b[i].imag() + a[i].imag() * b[i].real();
    dst[i] = Complex(re, im);
  }
}

void vecSqrt(const double* src, double* dst, int n) {
  for (int i = 0; i < n; ++i)
    dst[i] = std::sqrt(src[i]);
}

void vecMagnitude(const Complex* src, double* dst, int n) { vecMagnitudeScaled(src, 1.0, dst, n); }

void vecMagnitudeScaled(const Complex* src, double scale, double* dst, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128d factor = _mm_set1_pd(scale);
  for (; i + 1 < n; i += 2)
    _mm_storeu_pd(dst + i, _mm_mul_pd(magnitude2(src + i), factor));
#endif
  for (; i < n; ++i)
    dst[i] = magnitude(src[i]) * scale;
}

namespace {

void takeInRange(double v, NumberRange& range) {
  range.smallest = v < range.smallest ? v : range.smallest;
  range.largest = v > range.largest ? v : range.largest;
  range.anyNaN = range.anyNaN || std::isnan(v);
}

// The ranges of the parts of a pass, in one.
NumberRange joined(const std::vector<NumberRange>& ranges) {
  NumberRange all;
  for (const NumberRange& r : ranges) {
    all.smallest = r.smallest < all.smallest ? r.smallest : all.smallest;
    all.largest = r.largest > all.largest ? r.largest : all.largest;
    all.anyNaN = all.anyNaN || r.anyNaN;
  }
  return all;
}

// The bins k … end−1 of vecSpectrumMagnitudes; with Search, their first
// largest joins largest.
template <bool Search>
void spectrumMagnitudesOf(const Complex* X, double scale, double* M, int k, int end, NumberRange& range,
                          Extremum& largest) {
#if defined(KR_HAVE_AVX2_PATH)
  if (hasAvx2())
    k = spectrumMagnitudes4<Search>(X, scale, M, k, end, range, largest);
#endif
  const int rest = k;
#if defined(__SSE2__)
  const __m128d s = _mm_set1_pd(scale);
  for (; k + 1 < end; k += 2) {
    _mm_storeu_pd(M + k, _mm_mul_pd(magnitude2(X + k), s));
    takeInRange(M[k], range);
    takeInRange(M[k + 1], range);
  }
#endif
  for (; k < end; ++k) {
    M[k] = magnitude(X[k]) * scale;
    takeInRange(M[k], range);
  }
  if constexpr (Search)
    for (int j = rest; j < end; ++j)
      takeLargest(M[j] > -std::numeric_limits<double>::infinity() ? j : -1, M[j], largest);
}

// The elements i … end−1 of vecOffsetCapped.
void offsetCappedOf(const double* src, double offset, double ceiling, double* dst, int i, int end, NumberRange& range) {
#if defined(KR_HAVE_AVX2_PATH)
  if (hasAvx2())
    i = offsetCapped4(src, offset, ceiling, dst, i, end, range);
#endif
  for (; i < end; ++i) {
    const double v = src[i];
    const double moved = v + offset;
    dst[i] = moved < ceiling ? moved : ceiling;
    range.smallest = v < range.smallest ? v : range.smallest;
    range.largest = v > range.largest ? v : range.largest;
    range.anyNaN = range.anyNaN || std::isnan(v);
  }
}

void rangeOf(const double* src, int i, int end, NumberRange& range) {
#if defined(KR_HAVE_AVX2_PATH)
  if (hasAvx2())
    i = range4(src, i, end, range);
#endif
  for (; i < end; ++i) {
    const double v = src[i];
    range.smallest = v < range.smallest ? v : range.smallest;
    range.largest = v > range.largest ? v : range.largest;
    range.anyNaN = range.anyNaN || std::isnan(v);
  }
}

// The range of n elements measured in parts (at least one), each part's
// measure(begin, end, range) taking its elements' range into range.
template <typename Measure> NumberRange rangeInParts(int n, int parts, Measure measure) {
  if (n <= 0)
    return {};
  parts = std::max(parts, 1);
  std::vector<NumberRange> ranges(static_cast<std::size_t>(parts));
  runInParts(parts, [&](int p) {
    measure(partBegin(n, parts, p), partBegin(n, parts, p + 1), ranges[static_cast<std::size_t>(p)]);
  });
  return joined(ranges);
}

} // namespace

NumberRange vecSpectrumMagnitudes(const Complex* X, double scale, double* M, int n, int parts, LargestFrom* largest) {
  // No search is one from past the last bin.
  LargestFrom none{std::numeric_limits<int>::max(), {}};
  LargestFrom& search = largest ? *largest : none;
  search.found = {};
  if (n <= 0)
    return {};
  // Each part searches its bins from search.from on; the parts' leaders are
  // joined as the lanes' are.
  parts = std::max(parts, 1);
  const int bins = n / 2 + 1;
  std::vector<NumberRange> ranges(static_cast<std::size_t>(parts));
  std::vector<Extremum> leaders(static_cast<std::size_t>(parts));
  runInParts(parts, [&](int p) {
    const int begin = partBegin(bins, parts, p);
    const int end = partBegin(bins, parts, p + 1);
    const int from = std::clamp(search.from, begin, end);
    NumberRange& range = ranges[static_cast<std::size_t>(p)];
    Extremum& leader = leaders[static_cast<std::size_t>(p)];
    spectrumMagnitudesOf<false>(X, scale, M, begin, from, range, leader);
    spectrumMagnitudesOf<true>(X, scale, M, from, end, range, leader);
  });
  for (const Extremum& leader : leaders)
    takeLargest(leader.index, leader.value, search.found);
  return joined(ranges);
}

NumberRange vecOffsetCapped(const double* src, double offset, double ceiling, double* dst, int n, int parts) {
  return rangeInParts(n, parts, [&](int begin, int end, NumberRange& range) {
    offsetCappedOf(src, offset, ceiling, dst, begin, end, range);
  });
}

NumberRange vecRange(const double* src, int n, int parts) {
  return rangeInParts(n, parts, [&](int begin, int end, NumberRange& range) { rangeOf(src, begin, end, range); });
}

void vecReal(const Complex* src, double* dst, int n) {
  for (int i = 0; i < n; ++i)
    dst[i] = src[i].real();
}

namespace {

// The elements i … end−1 of a window pass (windowCodes4). Each lane keeps its
// own extremes, so no compare waits on the one before; the source is
// measured element after element, as vecRange measures it.
template <CodeSource Source, bool Measured>
void windowCodesOf(const double* src, const CappedOffset* lift, double offset, const double* w, double* dst, int n,
                   int i, int end, WindowLanes& lanes, NumberRange& range) {
  const auto code = [lift](double v) {
    if constexpr (Source != CodeSource::Values)
      return cappedCode(v, *lift);
    else
      return v;
  };
  for (int lane = 0; lane < 4; ++lane)
    lanes.smallest[lane] = lanes.largest[lane] = code(src[i]);
#if defined(KR_HAVE_AVX2_PATH)
  if (hasAvx2())
    i = windowCodes4<Source, Measured>(src, lift, offset, w, dst, n, i, end, lanes, range);
#endif
  const auto take = [&](int at, int lane) {
    const double v = src[at];
    if constexpr (Measured)
      takeInRange(v, range);
    const double c = code(v);
    if constexpr (Source == CodeSource::MovedAndWritten)
      lift->dst[at] = c;
    dst[at] = (c + offset) * evenWindowAt(w, at, n);
    lanes.sums[lane] += c;
    if constexpr (!codeExtremesOfRange(Source, Measured)) {
      lanes.smallest[lane] = c < lanes.smallest[lane] ? c : lanes.smallest[lane];
      lanes.largest[lane] = c > lanes.largest[lane] ? c : lanes.largest[lane];
    }
  };
  for (; i + 3 < end; i += 4)
    for (int lane = 0; lane < 4; ++lane)
      take(i + lane, lane);
  for (; i < end; ++i)
    take(i, 0);
}

// A window pass in parts, parts being at most one per eight elements, so
// that every part holds an element.
template <CodeSource Source, bool Measured>
WindowedCodes windowPass(const double* src, const CappedOffset* lift, const WindowTarget& target, int n, int parts) {
  std::vector<WindowLanes> lanes(static_cast<std::size_t>(parts));
  std::vector<NumberRange> ranges(static_cast<std::size_t>(parts));
  runInParts(parts, [&](int p) {
    windowCodesOf<Source, Measured>(src, lift, target.offset, target.w, target.dst, n, partBegin(n, parts, p),
                                    partBegin(n, parts, p + 1), lanes[static_cast<std::size_t>(p)],
                                    ranges[static_cast<std::size_t>(p)]);
  });
  WindowLanes all = lanes[0];
  for (std::size_t p = 1; p < lanes.size(); ++p) {
    for (int lane = 0; lane < 4; ++lane) {
      all.sums[lane] += lanes[p].sums[lane];
      all.smallest[lane] = std::min(all.smallest[lane], lanes[p].smallest[lane]);
      all.largest[lane] = std::max(all.largest[lane], lanes[p].largest[lane]);
    }
  }
  WindowedCodes r;
  r.codes.sum = (all.sums[0] + all.sums[1]) + (all.sums[2] + all.sums[3]);
  r.codes.smallest = std::min({all.smallest[0], all.smallest[1], all.smallest[2], all.smallest[3]});
  r.codes.largest = std::max({all.largest[0], all.largest[1], all.largest[2], all.largest[3]});
  if constexpr (Measured)
    r.range = joined(ranges);
  if constexpr (codeExtremesOfRange(Source, Measured)) {
    // Moving and capping never lowers a larger value below a smaller one's
    // code, so the extreme codes are those of the extreme values; a NaN
    // value's code is the ceiling, the largest there is.
    r.codes.smallest = cappedCode(r.range.smallest, *lift);
    r.codes.largest = r.range.anyNaN ? lift->ceiling : cappedCode(r.range.largest, *lift);
  }
  return r;
}

} // namespace

SumAndExtremes vecOffsetWindow(const double* src, double offset, const double* w, double* dst, int n, int parts) {
  if (n <= 0)
    return {};
  return windowPass<CodeSource::Values, false>(src, nullptr, {offset, w, dst}, n,
                                               std::clamp(parts, 1, std::max(n / 8, 1)))
      .codes;
}

WindowedCodes vecWindowCodes(const double* src, const CappedOffset* lift, const WindowTarget& target, int n,
                             int parts) {
  if (n <= 0)
    return {};
  parts = std::max(parts, 1);
  // Parts too short to be the window's are measured in the parts asked for,
  // then windowed in fewer: a zero's sign in the range stays the one the
  // parts asked for give.
  if (parts > std::max(n / 8, 1)) {
    WindowedCodes r;
    std::vector<double> moved(lift && !lift->dst ? static_cast<std::size_t>(n) : 0);
    double* codes = lift ? (lift->dst ? lift->dst : moved.data()) : nullptr;
    r.range = lift ? vecOffsetCapped(src, lift->offset, lift->ceiling, codes, n, parts) : vecRange(src, n, parts);
    r.codes = vecOffsetWindow(lift ? codes : src, target.offset, target.w, target.dst, n, parts);
    return r;
  }
  if (!lift)
    return windowPass<CodeSource::Values, true>(src, nullptr, target, n, parts);
  if (!lift->dst)
    return windowPass<CodeSource::Moved, true>(src, lift, target, n, parts);
  return windowPass<CodeSource::MovedAndWritten, true>(src, lift, target, n, parts);
}

Extremum vecMax(const double* src, int n) {
  Extremum e;
  for (int i = 0; i < n; ++i) {
    if (e.index < 0 || src[i] > e.value) {
      e.index = i;
      e.value = src[i];
    }
  }
  return e;
}

Extremum vecMin(const double* src, int n) {
  Extremum e;
  for (int i = 0; i < n; ++i) {
    if (e.index < 0 || src[i] < e.value) {
      e.index = i;
      e.value = src[i];
    }
  }
  return e;
}

} // namespace kr
