#include "kr5/siggen/CosineRuns.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double TwoPi = 6.283185307179586;

} // namespace

CosineRuns::CosineRuns(double peak, double cycles, double start, std::size_t longestRun)
    : cycles_(cycles), start_(start), peak_(peak), stepCos_(std::min(kRun, longestRun)),
      stepSin_(stepCos_.size()) {
  for (std::size_t k = 0; k < stepCos_.size(); ++k)
    sincos(TwoPi * cycles_ * static_cast<double>(k), &stepSin_[k], &stepCos_[k]);
}

void CosineRuns::fill(double* out, std::size_t first, std::size_t n) const {
  const double* __restrict stepCos = stepCos_.data();
  const double* __restrict stepSin = stepSin_.data();
  for (std::size_t done = 0; done < n; done += kRun) {
    double s, c;
    sincos(TwoPi * cycles_ * static_cast<double>(first + done) + start_, &s, &c);
    c *= peak_;
    s *= peak_;
    double* __restrict run = out + done;
    // A run of the full, fixed length is a loop the optimiser makes vector
    // code of; the last, shorter one stays a plain loop.
    if (n - done >= kRun) {
      for (std::size_t k = 0; k < kRun; ++k)
        run[k] = c * stepCos[k] - s * stepSin[k];
    } else {
      for (std::size_t k = 0; k < n - done; ++k)
        run[k] = c * stepCos[k] - s * stepSin[k];
    }
  }
}
