#include "kr5/channelmodel/SpectrumAxes.h"

double SpectrumBinWidth(double samplingRate, int samples) { return samples > 0 ? samplingRate / samples : 0.0; }

std::vector<double> EvenXValues(std::size_t count, double first, double step) {
  std::vector<double> x(count);
  for (std::size_t i = 0; i < count; ++i)
    x[i] = first + static_cast<double>(i) * step;
  return x;
}
