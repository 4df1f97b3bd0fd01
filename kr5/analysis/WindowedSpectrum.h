#pragma once

#include "kr5/analysis/TFFT.h"

// Removes mid-scale from the block of n codes, windows it, transforms it and
// fills every field of results but DataPoints (results must have been built
// for n). Raises FFTException when the block is shorter than the window's
// kernel. Returns 0.
int kr_windowedDft(const double* samples, TFFT::TWindowedDFTResults* results, int bits, int windowType, int n);

// Checks that the block holds plausible codes of the sample width; raises
// FFTException otherwise. Returns 0.
int kr_analyzeTimeData(const double* samples, int bits, int n);
