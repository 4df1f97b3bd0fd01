#pragma once

#include <vector>

// The X values of a spectrum of points spectrum points from DC upwards: bin
// numbers 0 .. points - 1, and the same bins in Hz. The bin width is the
// sampling rate over the number of samples analysed: a spectrum of N/2 + 1
// points holds bins 0 .. N/2, so any other divisor misplaces every line.
double SpectrumBinWidth(double samplingRate, int samples);
void FillSpectrumXAxes(int points, double binWidth, std::vector<double>& bins, std::vector<double>& frequency);
