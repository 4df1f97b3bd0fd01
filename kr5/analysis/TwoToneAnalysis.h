#pragma once

#include "kr5/analysis/TFFT.h"

// The two-tone analysis of a windowed spectrum of num_pts bins: both tones
// (tone 1 the lower), their num_hd harmonics, the intermodulation products of
// orders 2 … num_imd, highest spur, SNR, THD, IMD, THD plus IMD, SINAD, ENOB
// and the noise figures, in dB relative to full scale, into results.
// fund_powers_spread is set when the two tone levels differ by 7 dB or more.
// The weight arrays hold one weight per one-sided bin 0 … num_pts/2; a null
// array weighs every bin 1.
// results must have been built for at least num_hd harmonics and orders up to
// num_imd.
// Throws FFTException (or FFTIndexException) when the settings or the
// spectrum allow no valid result.
void kr_analyze2tFreqData(const TFFT::TWindowedDFTResults* windowed, TFFT::TFreqData2tAnalysisResults* results,
                          int num_hd, int num_imd, const double* excl_weights, const double* incl_weights,
                          int DC_excl_bins, int fund_excl_bins, int harm_excl_bins, int num_pts,
                          bool* fund_powers_spread);
