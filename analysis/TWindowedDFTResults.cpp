/*
 * Builds results for n points, with the arrays sized up front.
 */
#include "analysis/TWindowedDFTResults.h"

TFFT::TWindowedDFTResults::TWindowedDFTResults(int n)
    : DataPoints(n), Spectrum(n), Magnitude(n), MagnitudedB(n), WindowKernel(n), TimeWindow(n), WindowedBlock(n) {}
