#include "kr5/analysis/TWindowedDFTResults.h"

TFFT::TWindowedDFTResults::TWindowedDFTResults(int n)
    : DataPoints(n), Windowed(n > 0 && n < kInPlaceFrom ? n : 0), Spectrum(n > 0 ? n / 2 + 1 : 0), Magnitude(Spectrum.size()), MagnitudedB(Spectrum.size()),
      TimeWindow(Spectrum.size()) {
  Log.Enter("TWindowedDFTResults constructor");
  Log.Exit("TWindowedDFTResults constructor");
}

void TFFT::TWindowedDFTResults::ReleaseWork() {
  // Swapped with empty arrays: clear() would keep the memory.
  kr::AlignedVector<double>().swap(Windowed);
  kr::AlignedVector<kr::Complex>().swap(Spectrum);
  std::vector<double>().swap(Magnitude);
  std::vector<double>().swap(MagnitudedB);
}

void TFFT::TWindowedDFTResults::MakeWork() {
  const std::size_t bins = DataPoints > 0 ? static_cast<std::size_t>(DataPoints / 2 + 1) : 0;
  Windowed.resize(DataPoints > 0 && DataPoints < kInPlaceFrom ? static_cast<std::size_t>(DataPoints) : 0);
  Spectrum.resize(bins);
  Magnitude.resize(bins);
  MagnitudedB.resize(bins);
}

TFFT::TWindowedDFTResults::~TWindowedDFTResults() {
  Log.Enter("TWindowedDFTResults destructor");
  Log.Exit("TWindowedDFTResults destructor");
}
