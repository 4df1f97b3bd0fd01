#pragma once

#include "kr5/analysis/AnalysisEntries.h"
#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/TFFT.h"

#include <cstdint>
#include <vector>

// Steps shared by the one-tone and the two-tone analysis.
//
// Masks over a two-sided spectrum of N bins are kept for the one-sided bins
// 0 … H (H = N/2) only: a symmetric mask counts bin k of 1 … N−1 twice (once
// more as its mirror N−k) except the Nyquist bin of an even N. Sums over all
// N bins are therefore sums over 0 … H with these weights. The magnitudes
// too are those of the bins 0 … H; a step that reaches past H reads the
// mirrored bin.
namespace tone_analysis {

inline double mirrorWeight(int k, int n) { return (k == 0 || 2 * k == n) ? 1.0 : 2.0; }

// The one-sided bin that holds the magnitude of bin k of 0 … n: the upper
// half mirrors the lower one, and bin n is bin 0 again.
inline int foldBin(int k, int n) { return k <= n / 2 ? k : n - k; }

// Marks of the one-sided bins, one byte per bin 0 … H.
enum BinMark : std::uint8_t {
  kDC = 1,       // the DC exclusion
  kTone = 2,     // a tone's band
  kHarmonic = 4, // a harmonic's band
  kIntermod = 8, // an intermodulation product's band
  kFolded = 16,  // a harmonic's or product's band that overlaps DC or a tone
};

// The bins that hold a signal rather than noise or distortion: a harmonic or
// product folded onto DC or a tone cannot be told apart from it, so its bins
// count with theirs.
constexpr std::uint8_t kSignal = kDC | kTone | kFolded;

// Sets mark on the bins first … last, clipped to 0 … H.
void markBand(std::vector<std::uint8_t>& marks, int first, int last, std::uint8_t mark);

// The first largest Magnitude × inclusion among the bins 0 … H that carry no
// mark: where the next tone is searched. A null inclusion weighs every bin 1.
// parts: the pieces searched side by side (BlockParts); the bin found is the
// same however many there are.
TExtremum largestUnmarked(const std::vector<double>& magnitude, const double* inclusion,
                          const std::vector<std::uint8_t>& marks, int parts = 1);

// largestUnmarked while the DC exclusion, bins 0 … dcLast, is all that is
// marked: where either analysis looks for its first tone. The magnitudes'
// pass found that bin already where it searched from dcLast + 1, the bins
// weigh 1 and no magnitude is NaN; it is searched for otherwise.
TExtremum largestAboveDC(const TFFT::TWindowedDFTResults& windowed, const double* inclusion,
                         const std::vector<std::uint8_t>& marks, int dcLast, int parts);

// dB20 of a one-sided root-sum-square: squares summed with mirror weights,
// over √2 and the noise bandwidth.
double oneSidedLevel(double squares, double noiseBandwidthRoot);

// The root-sum-square of the spur's band first … last without the bins of
// DC and the tones: next to a tone the band would otherwise sum the tone's
// own main lobe, and a pure tone would read an SFDR of a few tens of dB.
// Bins past the marks count as unmarked.
double spurBandNorm(const std::vector<double>& magnitude, int n, const std::vector<std::uint8_t>& marks, int first,
                    int last);

// The integrated level of a tone's band first … last.
double bandLevel(const std::vector<double>& magnitude, int n, int first, int last, double noiseBandwidthRoot);

// One pass over the one-sided bins. The spur is the first largest
// Magnitude × exclusion × inclusion outside DC and the tone bands; the
// distortion bands are those of the harmonics and the intermodulation
// products; the noise bins lie outside DC, the tone and the distortion
// bands, the noise-and-distortion bins outside DC and the tone bands, both
// weighted by exclusion and inclusion (a null array weighs every bin 1).
// Squares and counts are mirror-weighted.
struct BinSums {
  int spurBin = 0;
  double spur = 0.0;
  double harmonicSquares = 0.0;
  double intermodSquares = 0.0;
  double distortionSquares = 0.0;
  double noiseSquares = 0.0;
  double noiseBins = 0.0;
  double ndSquares = 0.0;
  double ndBins = 0.0;
  double included = 0.0;
};
BinSums sumBins(const std::vector<double>& magnitude, int n, const std::vector<std::uint8_t>& marks,
                const double* exclusion, const double* inclusion);

// The peak and the integrated entry of a harmonic or product at folded
// frequency f (bins): the peak is the level of the rounded bin, the integrated
// level the root-sum-square of ±halfWidth bins around it (clamped to the
// spectrum) over the noise bandwidth. Returns the band's first and last bin.
struct Measured {
  TPeakEntry peak;
  TIntegratedEntry integrated;
  int first = 0;
  int last = 0;
};
Measured measureAt(const std::vector<double>& magnitude, int n, double f, int halfWidth, double noiseBandwidthRoot);

// Whether the band m overlaps DC or a tone, its bins read through their
// one-sided mirror; such a harmonic or product is not measurable (the
// practice for coincident bins): its entries say so, and its band is marked
// kFolded instead of mark, so that no distortion figure, spur or noise sum
// counts it. Returns whether it was measurable.
bool markMeasured(std::vector<std::uint8_t>& marks, int n, Measured& m, std::uint8_t mark);

// The frequency of the tone whose peak lies in whole bin b, refined to a
// step of 1/steps bin by correlating the spectrum around b with the window's
// kernel (its taps above the threshold) interpolated on that grid. Throws FFTIndexException with
// failureText when the kernel's reach around b leaves the spectrum.
double refineFrequency(const TFFT::TWindowedDFTResults& windowed, int b, int steps, const char* failureText);

// One-sided root-sum-square of Magnitude over the bins with mark set (each
// bin times weight[k] when weight is given), over √2 and the noise bandwidth.
struct NoiseFigures {
  double snr = 0.0;
  double sinad = 0.0;
  double averageNoise = 0.0;
};
// Noise and noise-and-distortion: noiseSquares/noiseBins are the symmetric
// sums over the signal-free bins outside every distortion band,
// ndSquares/ndBins those over all signal-free bins; included is the number of
// included bins. Throws FFTException with emptyText when either count is
// below 1 or above the inclusion count.
NoiseFigures noiseFigures(double noiseSquares, double noiseBins, double ndSquares, double ndBins, double included,
                          double noiseBandwidthRoot, const char* emptyText);

// Checks that value lies in low … high; throws FFTException(text) otherwise.
void requireRange(int value, int low, int high, const char* text);

} // namespace tone_analysis
