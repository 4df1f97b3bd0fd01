#pragma once

#include <complex>

namespace kr {

// Two doubles, real part first: the layout FFTW and the analysis arrays share.
using Complex = std::complex<double>;

} // namespace kr
