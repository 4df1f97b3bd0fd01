#include "kr5/analysis/TWindowedDFTResults.h"

TFFT::TWindowedDFTResults::TWindowedDFTResults(int n)
    : DataPoints(n), Spectrum(n), Magnitude(n), MagnitudedB(n), WindowKernel(n), TimeWindow(n), WindowedBlock(n) {
  Log.Enter("TWindowedDFTResults constructor");
  Log.Exit("TWindowedDFTResults constructor");
}

TFFT::TWindowedDFTResults::~TWindowedDFTResults() {
  Log.Enter("TWindowedDFTResults destructor");
  Log.Exit("TWindowedDFTResults destructor");
}
