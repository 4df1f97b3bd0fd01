#include "kr5/channels/SpectrumAxes.h"

double SpectrumBinWidth(double samplingRate, int samples) { return samples > 0 ? samplingRate / samples : 0.0; }

void FillSpectrumXAxes(int points, double binWidth, std::vector<double>& bins, std::vector<double>& frequency) {
  const std::size_t n = points > 0 ? static_cast<std::size_t>(points) : 0;
  bins.resize(n);
  frequency.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    bins[i] = static_cast<double>(i);
    frequency[i] = bins[i] * binWidth;
  }
}
