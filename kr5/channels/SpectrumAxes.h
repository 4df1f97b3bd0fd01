#pragma once

#include <vector>

// The X values of a spectrum of points spectrum points from DC upwards: bin
// numbers 0 .. points - 1 (step 1), or the same bins in Hz (step: the bin
// width). The bin width is the sampling rate over the number of samples
// analysed: a spectrum of N/2 + 1 points holds bins 0 .. N/2, so any other
// divisor misplaces every line.
double SpectrumBinWidth(double samplingRate, int samples);
void FillSpectrumXAxis(int points, double step, std::vector<double>& x);
