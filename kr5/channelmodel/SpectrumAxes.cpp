/*
 * Spaces a spectrum's X values evenly; 48000 over 1024 samples gives a bin width of 46.875, and no
 * samples give 0 instead of a division by zero.
 */
#include "kr5/channelmodel/SpectrumAxes.h"

double SpectrumBinWidth(double samplingRate, int samples) { return samples > 0 ? samplingRate / samples : 0.0; }

kr::XValues EvenXValues(std::size_t count, double first, double step) {
  return kr::XValues::Even(count, {first, step});
}
