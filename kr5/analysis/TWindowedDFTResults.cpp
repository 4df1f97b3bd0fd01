#include "kr5/analysis/TWindowedDFTResults.h"

namespace {

// Where the decibels start in Levels: on a cache line of their own, one line
// past the magnitudes, so that the level pass's wide stores to both halves
// neither split cache lines nor fall on the same offsets within a page.
std::size_t decibelsAt(std::size_t bins) {
  constexpr std::size_t line = 8; // doubles
  return (bins + line - 1) / line * line + line;
}

} // namespace

TFFT::TWindowedDFTResults::TWindowedDFTResults(int n)
    : DataPoints(n), Spectrum(n > 0 ? n / 2 + 1 : 0), Levels(decibelsAt(Spectrum.size()) + Spectrum.size()),
      Magnitude(Levels.data(), Spectrum.size()),
      MagnitudedB(Levels.data() + decibelsAt(Spectrum.size()), Spectrum.size()), TimeWindow(Spectrum.size()) {
  Log.Enter("TWindowedDFTResults constructor");
  Log.Exit("TWindowedDFTResults constructor");
}

TFFT::TWindowedDFTResults::~TWindowedDFTResults() {
  Log.Enter("TWindowedDFTResults destructor");
  Log.Exit("TWindowedDFTResults destructor");
}
