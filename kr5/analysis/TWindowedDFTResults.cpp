/*
 * Sizes the buffers in which one block is windowed and transformed, and drops and rebuilds them
 * without touching the time window or the kernels. After ReleaseWork, the arrays have to be made
 * again before WindowedBlock is used.
 */
#include "kr5/analysis/TWindowedDFTResults.h"

#include <cmath>

TFFT::TWindowedDFTResults::TWindowedDFTResults(int n)
    : DataPoints(n), Levels{n > 0 ? 1e-6 / n + 2.2204e-16 : 2.2204e-16, 20.0 / std::log(10.0), true},
      TimeWindow(n > 0 ? static_cast<std::size_t>(n / 2 + 1) : 0) {
  Log.Enter("TWindowedDFTResults constructor");
  MakeWork();
  Log.Exit("TWindowedDFTResults constructor");
}

void TFFT::TWindowedDFTResults::ReleaseWork() {
  // Swapped with empty arrays: clear() would keep the memory.
  kr::AlignedVector<double>().swap(Windowed);
  kr::AlignedVector<kr::Complex>().swap(Spectrum);
  std::vector<double>().swap(Magnitude);
}

void TFFT::TWindowedDFTResults::MakeWork() {
  MakeWindowArrays();
  const std::size_t bins = DataPoints > 0 ? static_cast<std::size_t>(DataPoints / 2 + 1) : 0;
  Magnitude.resize(bins);
}

void TFFT::TWindowedDFTResults::MakeWindowArrays() {
  const std::size_t bins = DataPoints > 0 ? static_cast<std::size_t>(DataPoints / 2 + 1) : 0;
  // An empty Windowed is what sends WindowedBlock to Spectrum's storage. That has room for the
  // block: n = 8 gives 5 complex bins, so 10 doubles.
  Windowed.resize(DataPoints > 0 && DataPoints < kInPlaceFrom ? static_cast<std::size_t>(DataPoints) : 0);
  Spectrum.resize(bins);
}

TFFT::TWindowedDFTResults::~TWindowedDFTResults() {
  Log.Enter("TWindowedDFTResults destructor");
  Log.Exit("TWindowedDFTResults destructor");
}
