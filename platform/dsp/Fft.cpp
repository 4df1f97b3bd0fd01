/*
 * Runs each transform on the caller's arrays with a cached plan, chosen by kind, length and the
 * arrays' alignment. The first call for such a combination also makes the plan, so it can take
 * much longer than later ones.
 */
#include "platform/dsp/Fft.h"

#include "platform/dsp/FftPlans.h"

#include <complex>

namespace kr {

bool realForwardHalf(const double* x, Complex* X, int n) {
  const FftPlans::Plan plan = FftPlans::get(FftPlans::Kind::RealForward, n, x, X);
  if (plan == nullptr)
    return false;
  // An out-of-place real forward transform leaves its input untouched.
  fftw_execute_dft_r2c(plan.get(), const_cast<double*>(x), reinterpret_cast<fftw_complex*>(X));
  return true;
}

bool realForwardHalfInPlace(Complex* X, int n) {
  const FftPlans::Plan plan = FftPlans::get(FftPlans::Kind::RealForwardInPlace, n, X, X);
  if (plan == nullptr)
    return false;
  auto* data = reinterpret_cast<fftw_complex*>(X);
  fftw_execute_dft_r2c(plan.get(), reinterpret_cast<double*>(data), data);
  return true;
}

bool realForward(const double* x, Complex* X, int n) {
  if (!realForwardHalf(x, X, n))
    return false;
  // For n = 8 this fills bins 5, 6 and 7 from 3, 2 and 1; bins 0 and 4 have no partner.
  for (int k = n / 2 + 1; k < n; ++k)
    X[k] = std::conj(X[n - k]);
  return true;
}

bool complexInverse(const Complex* X, Complex* x, int n) {
  const FftPlans::Plan plan = FftPlans::get(FftPlans::Kind::ComplexBackward, n, X, x);
  if (plan == nullptr)
    return false;
  // The cast only suits FFTW's signature: X is left unchanged. A realForward followed by this
  // gives the block times n.
  fftw_execute_dft(plan.get(), reinterpret_cast<fftw_complex*>(const_cast<Complex*>(X)),
                   reinterpret_cast<fftw_complex*>(x));
  return true;
}

} // namespace kr
