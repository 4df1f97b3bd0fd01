#include "platform/dsp/VectorOps.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kr {
namespace {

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
// ln(1 + r) is exact to double precision. Two table look-ups, no division.
struct LnTable {
  double inverseCentre[128];
  double lnCentre[128];
  LnTable() {
    for (int j = 0; j < 128; ++j) {
      const double centre = 1.0 + (j + 0.5) / 128.0;
      inverseCentre[j] = 1.0 / centre;
      lnCentre[j] = std::log(centre);
    }
  }
};

const LnTable kLnTable;

double lnPositiveNormal(double x) {
  const std::uint64_t bits = doubleToBits(x);
  const int exponent = static_cast<int>(bits >> 52) - 1023;
  const int slice = static_cast<int>((bits >> 45) & 127);
  const double m = bitsToDouble((bits & kMantissaBits) | kOneBits);
  const double r = m * kLnTable.inverseCentre[slice] - 1.0;
  const double r2 = r * r;
  const double low = r + r2 * (-0.5 + r * (1.0 / 3.0));
  const double high = r2 * r2 * (-0.25 + r * 0.2 + r2 * (-1.0 / 6.0));
  return exponent * kLn2 + kLnTable.lnCentre[slice] + (low + high);
}

#if defined(__SSE2__)
// lnPositiveNormal for two elements at once; the exponent becomes a double
// through the 2^52 bias trick, since SSE2 has no 64-bit integer conversion.
__m128d lnPositiveNormal2(__m128d x) {
  const __m128i bits = _mm_castpd_si128(x);
  const __m128i biased = _mm_or_si128(_mm_srli_epi64(bits, 52), _mm_set1_epi64x(0x4330000000000000LL));
  const __m128d exponent = _mm_sub_pd(_mm_castsi128_pd(biased), _mm_set1_pd(4503599627370496.0 + 1023.0));
  const __m128i slices = _mm_and_si128(_mm_srli_epi64(bits, 45), _mm_set1_epi64x(127));
  const int s0 = _mm_cvtsi128_si32(slices);
  const int s1 = _mm_cvtsi128_si32(_mm_unpackhi_epi64(slices, slices));
  const __m128d inverseCentre = _mm_set_pd(kLnTable.inverseCentre[s1], kLnTable.inverseCentre[s0]);
  const __m128d lnCentre = _mm_set_pd(kLnTable.lnCentre[s1], kLnTable.lnCentre[s0]);
  const __m128i mantissa = _mm_and_si128(bits, _mm_set1_epi64x(static_cast<long long>(kMantissaBits)));
  const __m128d m = _mm_castsi128_pd(_mm_or_si128(mantissa, _mm_set1_epi64x(static_cast<long long>(kOneBits))));
  const __m128d r = _mm_sub_pd(_mm_mul_pd(m, inverseCentre), _mm_set1_pd(1.0));
  const __m128d r2 = _mm_mul_pd(r, r);
  const __m128d low =
      _mm_add_pd(r, _mm_mul_pd(r2, _mm_add_pd(_mm_set1_pd(-0.5), _mm_mul_pd(r, _mm_set1_pd(1.0 / 3.0)))));
  const __m128d highPoly = _mm_add_pd(_mm_add_pd(_mm_set1_pd(-0.25), _mm_mul_pd(r, _mm_set1_pd(0.2))),
                                      _mm_mul_pd(r2, _mm_set1_pd(-1.0 / 6.0)));
  const __m128d high = _mm_mul_pd(_mm_mul_pd(r2, r2), highPoly);
  return _mm_add_pd(_mm_add_pd(_mm_mul_pd(exponent, _mm_set1_pd(kLn2)), lnCentre), _mm_add_pd(low, high));
}
#endif

} // namespace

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
  // Square roots of two magnitudes per instruction: the scalar library call
  // keeps errno semantics and cannot be run two at a time.
  const __m128d factor = _mm_set1_pd(scale);
  for (; i + 1 < n; i += 2) {
    const __m128d a = _mm_loadu_pd(reinterpret_cast<const double*>(src + i));
    const __m128d b = _mm_loadu_pd(reinterpret_cast<const double*>(src + i + 1));
    const __m128d aa = _mm_mul_pd(a, a);
    const __m128d bb = _mm_mul_pd(b, b);
    const __m128d power = _mm_add_pd(_mm_unpacklo_pd(aa, bb), _mm_unpackhi_pd(aa, bb));
    _mm_storeu_pd(dst + i, _mm_mul_pd(_mm_sqrt_pd(power), factor));
  }
#endif
  for (; i < n; ++i)
    dst[i] = std::sqrt(src[i].real() * src[i].real() + src[i].imag() * src[i].imag()) * scale;
}

void vecLnScaled(const double* src, double offset, double factor, double* dst, int n) {
  constexpr double kSmallest = std::numeric_limits<double>::min();
  constexpr double kLargest = std::numeric_limits<double>::max();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  int i = 0;
#if defined(__SSE2__)
  const __m128d f = _mm_set1_pd(factor);
  const __m128d smallest = _mm_set1_pd(kSmallest);
  const __m128d largest = _mm_set1_pd(kLargest);
  const __m128d nan = _mm_set1_pd(kNaN);
  const __m128d add = _mm_set1_pd(offset);
  for (; i + 1 < n; i += 2) {
    const __m128d x = _mm_add_pd(_mm_loadu_pd(src + i), add);
    const __m128d r = _mm_mul_pd(lnPositiveNormal2(x), f);
    const __m128d valid = _mm_and_pd(_mm_cmpge_pd(x, smallest), _mm_cmple_pd(x, largest));
    _mm_storeu_pd(dst + i, _mm_or_pd(_mm_and_pd(valid, r), _mm_andnot_pd(valid, nan)));
  }
#endif
  for (; i < n; ++i) {
    const double x = src[i] + offset;
    const double r = lnPositiveNormal(x) * factor;
    dst[i] = (x >= kSmallest && x <= kLargest) ? r : kNaN;
  }
}

void vecOffsetMul(const double* src, double offset, const double* w, double* dst, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128d add = _mm_set1_pd(offset);
  for (; i + 1 < n; i += 2)
    _mm_storeu_pd(dst + i, _mm_mul_pd(_mm_add_pd(_mm_loadu_pd(src + i), add), _mm_loadu_pd(w + i)));
#endif
  for (; i < n; ++i)
    dst[i] = (src[i] + offset) * w[i];
}

void vecReal(const Complex* src, double* dst, int n) {
  for (int i = 0; i < n; ++i)
    dst[i] = src[i].real();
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
