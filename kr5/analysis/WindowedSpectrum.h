#pragma once

#include "kr5/analysis/BlockCodeSummary.h"
#include "kr5/analysis/TFFT.h"

// Removes mid-scale from the block of n codes, windows it, transforms it and
// fills every field of results but DataPoints (results must have been built
// for n), the codes' sum and extremes among them. Raises FFTException when
// the block is shorter than the window's kernel. Returns 0.
int kr_windowedDft(const double* samples, TFFT::TWindowedDFTResults* results, int bits, int windowType, int n);

// The two halves of kr_windowedDft, for a caller that windows a block as it
// arrives and transforms it later. kr_windowBlock fills the windowed block
// and the codes' summary (building the window first when its type changed,
// which may raise as above), the codes being the samples or, given lift, the
// samples moved as it says (its dst unused); kr_transformWindowed transforms
// the windowed block in place, which it no longer holds afterwards, and
// fills the magnitudes and their copy shown; given a bin largestFrom ≥ 0,
// the magnitudes' pass also finds the first largest of them from that bin
// on (results' LargestMagnitude).
void kr_windowBlock(const double* samples, TFFT::TWindowedDFTResults* results, int bits, int windowType, int n,
                    const kr::CappedOffset* lift = nullptr);
void kr_transformWindowed(TFFT::TWindowedDFTResults* results, int bits, int n, int largestFrom = -1);
// Where kr_windowBlock writes a block windowed at bits with the window built
// last: the window, the windowed block and the offset that removes
// mid-scale.
kr::WindowTarget kr_windowTarget(TFFT::TWindowedDFTResults* results, int bits);

// Checks, on the sum and extremes kr_windowedDft found, that the block holds
// plausible codes of the sample width; raises FFTException otherwise.
void kr_checkTimeData(const BlockCodeSummary& codes, int bits);
