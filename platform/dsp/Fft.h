#pragma once

#include "platform/dsp/Complex.h"

namespace kr {

// Discrete Fourier transforms of any length n >= 1 (FFTW picks the fast
// algorithm for each length). Each returns false when no transform can be
// made for n, leaving the output incomplete.

// X[k] = sum of x[m]·e^(-j2πkm/n), not scaled, for all n bins: the upper half
// is filled in as the complex conjugate of the lower half.
bool realForward(const double* x, Complex* X, int n);

// The same, bins 0 … n/2 only (X holds n/2 + 1 elements).
bool realForwardHalf(const double* x, Complex* X, int n);

// realForwardHalf in place: X holds n/2 + 1 elements, the block's n values
// in its first n doubles, and receives bins 0 … n/2 in their stead.
bool realForwardHalfInPlace(Complex* X, int n);

// x[m] = sum of X[k]·e^(+j2πkm/n), not scaled. x and X must not overlap.
bool complexInverse(const Complex* X, Complex* x, int n);

} // namespace kr
