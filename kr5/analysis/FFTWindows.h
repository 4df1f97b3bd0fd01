#pragma once

#include "platform/dsp/Complex.h"

// The FFT windows; the value is also the item index of every window list.
enum TFFTWindowType {
  fftwtRect = 0,
  fftwtBlackmanHarris = 1,
  fftwtHann = 2,
  fftwtHamming = 3,
  fftwtFlattop = 4,
  fftwtCos2Term = 5,
  fftwtCos3Term = 6,
  fftwtCos4Term = 7,
  fftwtCos5Term = 8,
  fftwtCos6Term = 9,
  fftwtCos8Term = 10,
  fftwtCos11Term = 11,
};

constexpr int kWindowTypeCount = 12;

// The text a window list shows for the type; empty for an unknown type.
const char* kr_window_caption(int windowType);

// Bins per window: the half-width of the window's main lobe in bins; 0 for an
// unknown type.
int kr_window_bin_count(int windowType);

// Highest kernel tap K: the kernel occupies elements 0 … K and n−K … n−1, so a
// block needs at least 2K+1 samples. 0 for the rectangular and unknown types.
int kr_window_kernel_reach(int windowType);

// Writes the window's frequency-domain kernel (the DFT of the periodic window
// scaled to unit sum) into kernel, which the caller has zeroed, 0.0 into
// threshold and the bins per window into binsPerWindow; returns 0. For an
// unknown type returns −1 and writes nothing. Raises FFTException when n is
// too short to hold the kernel.
int kr_window_kernel(int windowType, double* threshold, int* binsPerWindow, kr::Complex* kernel, int n);
