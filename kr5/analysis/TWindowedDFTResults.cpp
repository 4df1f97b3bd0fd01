#include "kr5/analysis/TWindowedDFTResults.h"

TFFT::TWindowedDFTResults::TWindowedDFTResults(int n)
    : DataPoints(n), Spectrum(n > 0 ? n / 2 + 1 : 0), Magnitude(Spectrum.size()), MagnitudedB(Spectrum.size()),
      TimeWindow(Spectrum.size()), WindowedBlock(n) {
  Log.Enter("TWindowedDFTResults constructor");
  Log.Exit("TWindowedDFTResults constructor");
}

TFFT::TWindowedDFTResults::~TWindowedDFTResults() {
  Log.Enter("TWindowedDFTResults destructor");
  Log.Exit("TWindowedDFTResults destructor");
}
