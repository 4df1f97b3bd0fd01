/*
 * Wraps the platform's vector and transform calls and adds plain loops that mask, mirror, slice
 * and fill arrays owned by the caller. The transforms turn a failed platform call into an
 * FFTException. Masks travel as doubles: kr_where_above and kr_where_zero write 1.0 or 0.0, and
 * kr_get_where_mask keeps the elements whose mask is not 0.0. The only state kept between calls is
 * the module's logger and its user count, which the numeric helpers do not touch.
 */
#include "kr5/analysis/FFTFunctions.h"

#include "kr5/analysis/AnalysisLogger.h"
#include "kr5/analysis/FFTException.h"
#include "platform/dsp/Fft.h"
#include "platform/dsp/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Added before every logarithm so that 0.0 maps to about −313 dB.
constexpr double kDbFloor = 2.2204e-16;

// The module's logger while any channel has the module set up.
std::unique_ptr<AnalysisLogger> moduleLogger;
// Setups not yet closed. The logger goes when this falls back to 0, so each setup needs exactly
// one close.
int moduleUsers = 0;

// Looks for a fraction in log2 n: 1024 gives 10, while 1000 gives about 9.97. The answer only
// picks the wording of an error text, but the call also throws through kr_log when n <= 0.
bool isPowerOfTwo(int n) { return std::fmod(kr_log(2.0, n), 1.0) == 0.0; }

} // namespace

void InitializeFFTFunctionsModule() {
  if (moduleUsers++ == 0)
    moduleLogger = std::make_unique<AnalysisLogger>("FFTFunctions", "FFT Functions Module", 0xE3D7E2);
  moduleLogger->Enter("InitializeFFTFunctionsModule");
  moduleLogger->Exit("InitializeFFTFunctionsModule");
}

void FinalizeFFTFunctionsModule() {
  // A close without a logger leaves before the count is touched, so the count cannot drop below 0.
  if (!moduleLogger)
    return;
  // Both entries are logged before the count drops, because the last user's reset destroys the
  // logger.
  moduleLogger->Enter("FinalizeFFTFunctionsModule");
  moduleLogger->Exit("FinalizeFFTFunctionsModule");
  if (--moduleUsers == 0)
    moduleLogger.reset();
}

void kr_dft(const double* x, kr::Complex* X, int n) {
  const bool fast = isPowerOfTwo(n);
  if (!kr::realForward(x, X, n))
    throw FFTException(fast ? "kr_dft: Error during FFT" : "kr_dft: Error during DFT");
}

void kr_dft_half(const double* x, kr::Complex* X, int n) {
  const bool done = x == nullptr ? kr::realForwardHalfInPlace(X, n) : kr::realForwardHalf(x, X, n);
  if (!done)
    throw FFTException(isPowerOfTwo(n) ? "kr_dft: Error during FFT" : "kr_dft: Error during DFT");
}

void kr_idft(const kr::Complex* X, double* x, int n) {
  // Comes before the work array is sized, so n <= 0 ends in kr_log's exception and not in a failed
  // allocation.
  const bool fast = isPowerOfTwo(n);
  // Made for the call only: the long inverse transforms build a window, once
  // per window type and length, and a work array kept past them would hold
  // twice the block's size for good.
  std::vector<kr::Complex> work(n);
  if (!kr::complexInverse(X, work.data(), n))
    throw FFTException(fast ? "kr_dft: Error during IFFT" : "kr_dft: Error during IDFT");
  // Dropping the imaginary parts costs only rounding when X is conjugate-symmetric. The factor 1/n
  // then undoes the gain of the round trip: four samples of 1.0 give X[0] = 4, the inverse gives
  // 4.0 in each place, and 4.0 / 4 is 1.0 again.
  kr::vecReal(work.data(), x, n);
  kr::vecMulScalar(x, 1.0 / n, x, n);
}

void kr_abs(const kr::Complex* src, double* dst, int n) { kr::vecMagnitude(src, dst, n); }

void kr_mul(const double* a, const double* b, double* dst, int n) { kr::vecMul(a, b, dst, n); }

void kr_add_scalar(double value, const double* src, double* dst, int n) { kr::vecAddScalar(src, value, dst, n); }

void kr_mul_scalar(double value, const double* src, double* dst, int n) { kr::vecMulScalar(src, value, dst, n); }

double kr_sum(const double* x, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i)
    sum += x[i];
  return sum;
}

// With n = 0 the range is 0 to -1, the loop does not run and the norm is 0.0.
double kr_norm(const double* x, int n) { return kr_norm_range(x, 0, n - 1); }

double kr_norm_range(const double* x, int first, int last) {
  double sum = 0.0;
  for (int i = first; i <= last; ++i)
    sum += x[i] * x[i];
  return std::sqrt(sum);
}

// Here 0.0 gives about -156.5 dB, half of what kr_db20 gives, because the same floor is multiplied
// by 10 and not by 20.
double kr_db10(double x) { return 10.0 * std::log10(x + kDbFloor); }

double kr_db20(double x) { return 20.0 * std::log10(x + kDbFloor); }

TExtremum kr_max_index(const double* x, int n) {
  const kr::Extremum e = kr::vecMax(x, n);
  return {e.index, e.value};
}

TExtremum kr_min_index(const double* x, int n) {
  const kr::Extremum e = kr::vecMin(x, n);
  return {e.index, e.value};
}

// With x = 70 and period = 100, r is 70, the inner difference is 0.2 and the result is (0.5 - 0.2)
// * 100 = 30. The period must not be 0.
double kr_fold(double x, double period) {
  const double r = std::fmod(x, period);
  return (0.5 - std::fabs(0.5 - r / period)) * period;
}

double kr_angle(double re, double im) { return std::atan2(im, re); }

int kr_clamp(int value, int low, int high) {
  if (value > high)
    return high;
  if (value < low)
    return low;
  return value;
}

double kr_log(double base, double x) {
  if (x <= 0.0)
    throw FFTException("kr_log: argument is <= 0");
  return std::log(x) / std::log(base);
}

// The comparison is strict, so a magnitude equal to the threshold gives 0.0.
void kr_where_above(double threshold, const kr::Complex* src, double* dst, int n) {
  for (int i = 0; i < n; ++i)
    dst[i] = std::sqrt(src[i].real() * src[i].real() + src[i].imag() * src[i].imag()) > threshold ? 1.0 : 0.0;
}

void kr_where_zero(const double* src, double* dst, int n) {
  for (int i = 0; i < n; ++i)
    dst[i] = src[i] == 0.0 ? 1.0 : 0.0;
}

void kr_get_where_mask(const kr::Complex* src, const double* mask, kr::Complex* dst, int n, int capacity) {
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (count >= capacity)
      throw FFTException("kr_get_where_mask: allocated destination array too small");
    if (mask[i] != 0.0)
      dst[count++] = src[i];
  }
}

// Reads only entries 0 to n/2, so src and dst may be the same array. For n = 8, entries 1, 2 and 3
// also go to 7, 6 and 5.
void kr_mirror(const double* src, double* dst, int n) {
  if (n <= 0)
    return;
  const int half = n / 2;
  dst[0] = src[0];
  dst[half] = src[half];
  for (int k = 1; k < half; ++k) {
    const double v = src[k];
    dst[k] = v;
    dst[n - k] = v;
  }
}

// For n = 8, bin 4 moves to the front and bin 0 to index 4. The copy lets src and dst be the same
// array.
void kr_fftshift(const kr::Complex* src, kr::Complex* dst, int n) {
  const std::vector<kr::Complex> copy(src, src + n);
  for (int i = 0; i < n; ++i)
    dst[i] = copy[(n / 2 + i) % n];
}

// M is stored row by row, so a column is gathered with a stride of cols. The product overwrites
// that column, which is filled afresh for the next j.
void kr_project(const kr::Complex* M, const kr::Complex* v, kr::Complex* out, int rows, int cols) {
  std::vector<kr::Complex> column(rows);
  for (int j = 0; j < cols; ++j) {
    for (int i = 0; i < rows; ++i)
      column[i] = M[i * cols + j];
    kr::vecMulComplex(column.data(), v, column.data(), rows);
    double re = 0.0;
    double im = 0.0;
    for (const kr::Complex& c : column) {
      re += c.real();
      im += c.imag();
    }
    out[j] = kr::Complex(re, im);
  }
}

// The range lands at the front of dst: 3 to 5 fills dst[0] to dst[2]. An empty range copies
// nothing. If the arrays overlap, dst must start before src + first.
void kr_slice(const double* src, double* dst, int first, int last) {
  if (last >= first)
    std::copy(src + first, src + last + 1, dst);
}

void kr_slice_complex(const kr::Complex* src, kr::Complex* dst, int first, int last) {
  if (last >= first)
    std::copy(src + first, src + last + 1, dst);
}

void kr_slice_bins(const TPeakEntry* src, TPeakEntry* dst, int first, int last) {
  if (last >= first)
    std::copy(src + first, src + last + 1, dst);
}

void kr_slice_pairs(const TIntegratedEntry* src, TIntegratedEntry* dst, int first, int last) {
  if (last >= first)
    std::copy(src + first, src + last + 1, dst);
}

// A negative n counts as 0, since std::fill needs an end that is not before its start.
void kr_fill(double* dst, double value, int n) { std::fill(dst, dst + std::max(n, 0), value); }

void kr_fill_complex(kr::Complex* dst, double re, double im, int n) {
  std::fill(dst, dst + std::max(n, 0), kr::Complex(re, im));
}

// Unlike the slices, this keeps the positions: 3 to 5 writes dst[3] to dst[5].
void kr_fill_range(double* dst, double value, int first, int last) {
  if (last >= first)
    std::fill(dst + first, dst + last + 1, value);
}
