#pragma once

#include <vector>

struct TINLDNLStatistics;

// Code histogram of a block of samples and the static linearity figures of
// the sine-wave code-density test. Histograms and curves are plain arrays of
// doubles; entry k of a histogram counts the samples of code k.

// Resizes the histogram to 2^bits entries, zeroes it and counts every sample,
// truncated toward zero to a code. Codes outside 0 ... 2^bits - 1 are left out
// and each is logged as an error.
void CheckCodeRange(std::vector<double> samples, std::vector<double>& histogram, int bits);

// total = sum of the entries; probabilities[k] = entry k / total (0.0 for an
// empty histogram). Returns 2^(bits-1) minus the mean code: positive when the
// codes sit below mid-scale.
double GetHistogramMeanCode(const std::vector<double>& histogram, double* probabilities, double* total, int bits);

// Index of the first entry above 0.0, or 0 when there is none.
int GetFirstNonZeroBin(const std::vector<double>& histogram);
// Index of the last entry above 0.0, or size - 1 when there is none.
int GetLastNonZeroBin(const std::vector<double>& histogram);
// Index of the first largest value; 0 when no value exceeds 0.0.
int GetMaxBin(const double* values, int n);

// Plot type that asks CalculateINLDNL for the DNL curve; any other asks for INL.
constexpr int kINLDNLPlotTypeDNL = 5;

// Fills the statistics and the INL curve, or the DNL curve for plot type 5,
// in LSB, one value per code strictly between the histogram's two peaks
// (value j belongs to code statistics.FirstCurveCode + j). Returns false,
// with every output written and finite, when the peaks are fewer than 20 codes
// apart or the histogram measures no code width.
bool CalculateINLDNL(const std::vector<double>& histogram, std::vector<double>& curve, TINLDNLStatistics& statistics,
                     int bits, int plotType);
