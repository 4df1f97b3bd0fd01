#include "platform/dsp/VectorOps.h"

#include <cmath>

namespace kr {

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

void vecMagnitude(const Complex* src, double* dst, int n) {
  for (int i = 0; i < n; ++i)
    dst[i] = std::sqrt(src[i].real() * src[i].real() + src[i].imag() * src[i].imag());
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
