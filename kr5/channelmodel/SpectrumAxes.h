#pragma once

#include "platform/dataflow/XValues.h"

#include <cstddef>

// The bin width is the sampling rate over the number of samples analysed: a
// spectrum of N/2 + 1 points holds bins 0 .. N/2, so any other divisor
// misplaces every line.
double SpectrumBinWidth(double samplingRate, int samples);
// count evenly spaced X values from first: sample numbers or codes (step 1),
// or a spectrum's from DC upwards, as bin numbers (step 1) or in Hz (step:
// the bin width). They are held by their step, not as an array.
kr::XValues EvenXValues(std::size_t count, double first, double step);
