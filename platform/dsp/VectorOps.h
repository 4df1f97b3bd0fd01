#pragma once

#include "platform/dsp/Complex.h"

#include <limits>

namespace kr {

// Element-wise arithmetic on whole arrays of n elements. A destination may be
// one of the sources.
void vecAdd(const double* a, const double* b, double* dst, int n);
void vecAddScalar(const double* src, double value, double* dst, int n);
void vecMul(const double* a, const double* b, double* dst, int n);
void vecMulScalar(const double* src, double value, double* dst, int n);
void vecMulComplex(const Complex* a, const Complex* b, Complex* dst, int n);
void vecSqrt(const double* src, double* dst, int n);
void vecMagnitude(const Complex* src, double* dst, int n);
// dst[i] = |src[i]|·scale, two elements at a time where the processor allows.
void vecMagnitudeScaled(const Complex* src, double scale, double* dst, int n);
void vecReal(const Complex* src, double* dst, int n);

// How a spectrum's magnitudes become its levels: ln(m + offset)·factor,
// within a few units in the last place, from a table of 128 slices of the
// mantissa and a short series, several times faster than std::log; its
// products and sums either rounded one by one or fused (each multiply-add
// rounded once), the two roundings the program's spectra have always had.
struct LevelScale {
  double offset = 0.0;
  double factor = 1.0;
  bool fused = false;
};

// The level of one bin of magnitude m: the one source of every level the
// program shows, saves or reads, the same on every processor. NaN where
// m + offset is not positive, normal and finite, and for NaN.
double spectrumLevel(double m, const LevelScale& scale);

// The smallest and the largest of the elements that are numbers (infinity
// and −infinity when none is), and whether any element is NaN.
struct NumberRange {
  double smallest = std::numeric_limits<double>::infinity();
  double largest = -std::numeric_limits<double>::infinity();
  bool anyNaN = false;
};

// The magnitudes of a real block's spectrum from its one-sided bins
// X[0 … n/2] (X and M hold n/2 + 1 elements): M[k] = |X[k]|·scale, with
// their range in the same pass. The upper half of a real block's spectrum
// mirrors the lower one, so it is never stored: whoever reads past n/2 folds
// the bin. parts: the pieces run side by side (BlockParts); each magnitude is
// the same however many there are.
// Given largest, the same pass finds the first largest magnitude of the bins
// from there to n/2 (LargestFrom, below).
struct LargestFrom;
NumberRange vecSpectrumMagnitudes(const Complex* X, double scale, double* M, int n, int parts = 1,
                                  LargestFrom* largest = nullptr);

// dst[i] = src[i] + offset where that is below ceiling, else ceiling (NaN
// gives ceiling), with the range of src in the same pass; in parts as
// above.
NumberRange vecOffsetCapped(const double* src, double offset, double ceiling, double* dst, int n, int parts = 1);
// The range of src alone, as vecOffsetCapped measures it.
NumberRange vecRange(const double* src, int n, int parts = 1);

// dst[i] = (src[i] + offset)·w[i], with the sum and the extremes of src in
// the same pass. The window is even (w[i] = w[n−i]) and w holds its elements
// 0 … n/2 only: a long block's window then takes half the memory. The sum
// runs in four partial sums, element i going to sum i mod 4 (the last
// n mod 4 elements to sum 0), added as (s0 + s1) + (s2 + s3): the same value
// whichever vector width the processor allows. In parts (BlockParts), each
// part keeps four such sums of its own (its last elements going to its sum 0)
// and part p's are added to those before it in part order: the same value
// however many threads ran them. An empty array gives zeros.
struct SumAndExtremes {
  double sum = 0.0;
  double smallest = 0.0;
  double largest = 0.0;
};
SumAndExtremes vecOffsetWindow(const double* src, double offset, const double* w, double* dst, int n, int parts = 1);

// Where a window pass writes: dst[i] = (code[i] + offset)·w[i], w holding an
// even window's elements 0 … n/2, as vecOffsetWindow.
struct WindowTarget {
  double offset = 0.0;
  const double* w = nullptr;
  double* dst = nullptr;
};
// The move of a block's values into codes that vecOffsetCapped makes: dst[i]
// = src[i] + offset below ceiling, else ceiling; a pass given no dst moves
// the values as it reads them and writes no codes.
struct CappedOffset {
  double offset = 0.0;
  double ceiling = 0.0;
  double* dst = nullptr;
};
// What one read of a block gives: the range of its values, and the sum and
// extremes of the codes windowed.
struct WindowedCodes {
  NumberRange range;
  SumAndExtremes codes;
};
// Measures src as vecRange does and windows its codes into target as
// vecOffsetWindow does, in one read of src. The codes are src itself, or,
// given lift, src moved as vecOffsetCapped moves it (written to lift's dst
// as well, where it has one). Every element and figure is the one the separate passes give, in
// as many parts.
WindowedCodes vecWindowCodes(const double* src, const CappedOffset* lift, const WindowTarget& target, int n,
                             int parts = 1);

// The largest (smallest) element and its index; among equal extremes the
// lowest index wins. An empty array gives index -1 and value 0.0.
struct Extremum {
  int index = -1;
  double value = 0.0;
};

// The first largest magnitude of the bins from … n/2 that a magnitudes' pass
// finds (found: the lowest index among equal ones; index −1 when from lies
// past n/2), lane by lane and part by part: the bin a search element after
// element finds unless the pass's range says a NaN was among the magnitudes.
struct LargestFrom {
  int from = 0;
  Extremum found;
};
Extremum vecMax(const double* src, int n);
Extremum vecMin(const double* src, int n);

} // namespace kr
