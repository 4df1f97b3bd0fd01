#pragma once

#include "kr5/analysis/AnalysisEntries.h"
#include "platform/dsp/Complex.h"

// The numeric helpers every analysis step uses. Callers allocate every output
// array; a range first … last includes both ends.

// Every plot channel sets the module up when it is made and closes it when it
// ends; in between the module's logger is held. The functions below do not log.
void InitializeFFTFunctionsModule();
void FinalizeFFTFunctionsModule();

// Transforms of any length n >= 1. kr_dft: X = the unscaled n-point DFT of
// the real samples x, all n bins. kr_idft: x = real part of the inverse DFT
// of X, scaled by 1/n. n <= 0 raises FFTException("kr_log: argument is <= 0").
void kr_dft(const double* x, kr::Complex* X, int n);
void kr_idft(const kr::Complex* X, double* x, int n);
// kr_dft for bins 0 … n/2 only (X holds n/2 + 1 elements), for callers that
// fill the conjugate-symmetric upper half themselves. In place when x is
// nullptr: the block's n values are in X's first n doubles and the bins take
// their stead.
void kr_dft_half(const double* x, kr::Complex* X, int n);

struct TExtremum {
  int Index = 0;
  double Value = 0.0;
};

void kr_abs(const kr::Complex* src, double* dst, int n);
void kr_mul(const double* a, const double* b, double* dst, int n);
void kr_add_scalar(double value, const double* src, double* dst, int n);
void kr_mul_scalar(double value, const double* src, double* dst, int n);
double kr_sum(const double* x, int n);
double kr_norm(const double* x, int n);
double kr_norm_range(const double* x, int first, int last);
double kr_db10(double x);
double kr_db20(double x);
// Among equal extremes the lowest index wins.
TExtremum kr_max_index(const double* x, int n);
TExtremum kr_min_index(const double* x, int n);
// Where x lands after aliasing when period is the sampling rate: the distance
// to the nearest multiple of period, for x >= 0.
double kr_fold(double x, double period);
double kr_angle(double re, double im);
int kr_clamp(int value, int low, int high);
// ln x / ln base; raises FFTException for x <= 0.
double kr_log(double base, double x);

void kr_where_above(double threshold, const kr::Complex* src, double* dst, int n);
void kr_where_zero(const double* src, double* dst, int n);
// Copies every src[i] with mask[i] != 0.0 to the front of dst; raises
// FFTException when dst, of capacity elements, cannot take them.
void kr_get_where_mask(const kr::Complex* src, const double* mask, kr::Complex* dst, int n, int capacity);
// dst[k] and dst[n−k] = src[k] for k = 1 … n/2−1; entries 0 and n/2 copied.
void kr_mirror(const double* src, double* dst, int n);
void kr_fftshift(const kr::Complex* src, kr::Complex* dst, int n);
// out[j] = Σ over i < rows of M[i·cols + j]·v[i], for j < cols.
void kr_project(const kr::Complex* M, const kr::Complex* v, kr::Complex* out, int rows, int cols);
void kr_slice(const double* src, double* dst, int first, int last);
void kr_slice_complex(const kr::Complex* src, kr::Complex* dst, int first, int last);
void kr_slice_bins(const TPeakEntry* src, TPeakEntry* dst, int first, int last);
void kr_slice_pairs(const TIntegratedEntry* src, TIntegratedEntry* dst, int first, int last);
void kr_fill(double* dst, double value, int n);
void kr_fill_complex(kr::Complex* dst, double re, double im, int n);
void kr_fill_range(double* dst, double value, int first, int last);
