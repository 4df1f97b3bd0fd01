#pragma once

#include "kr5/analysis/TFFT.h"

// The one-tone analysis of a windowed spectrum of num_pts bins: fundamental
// (refined below one bin unless the window is rectangular), num_hd harmonics,
// highest spur, SNR, THD, SINAD, ENOB and the noise figures, all in dB
// relative to full scale, into results. The weight arrays hold one weight per
// one-sided bin 0 … num_pts/2; a null array weighs every bin 1. results must
// have been built for at least num_hd harmonics. Throws FFTException (or
// FFTIndexException) when the settings or the spectrum allow no valid result.
void kr_analyze1tFreqData(const TFFT::TWindowedDFTResults* windowed, TFFT::TFreqData1tAnalysisResults* results,
                          int num_hd, const double* excl_weights, const double* incl_weights, int DC_excl_bins,
                          int fund_excl_bins, int harm_excl_bins, int num_pts);
