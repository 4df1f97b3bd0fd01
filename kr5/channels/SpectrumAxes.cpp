/*
 * Computes a spectrum's X axis: 1,000,000 Hz over 1,000 samples gives a 1,000 Hz step and X values
 * 0, 1000, 2000; a count of zero or less gives width 0 or an empty axis.
 */
#include "kr5/channels/SpectrumAxes.h"

double SpectrumBinWidth(double samplingRate, int samples) { return samples > 0 ? samplingRate / samples : 0.0; }

void FillSpectrumXAxis(int points, double step, std::vector<double>& x) {
  const std::size_t n = points > 0 ? static_cast<std::size_t>(points) : 0;
  x.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    x[i] = static_cast<double>(i) * step;
}
