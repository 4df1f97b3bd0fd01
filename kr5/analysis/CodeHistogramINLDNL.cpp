#include "kr5/analysis/CodeHistogramINLDNL.h"

#include "kr5/analysis/AnalysisErrorLog.h"
#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/NumericDumps.h"
#include "kr5/analysis/TINLDNLStatistics.h"
#include "kr5/core/CommonUtility.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double fullScale(int bits) { return std::ldexp(1.0, bits); }

} // namespace

void CheckCodeRange(std::vector<double> samples, std::vector<double>& histogram, int bits) {
  const double maxCode = std::trunc(fullScale(bits) - 1.0);
  histogram.assign(static_cast<std::size_t>(maxCode) + 1, 0.0);
  for (const double sample : samples) {
    const double code = std::trunc(sample);
    // Compared as doubles first: a NaN or a huge value must not reach the
    // integer conversion.
    if (code >= 0.0 && code <= maxCode) {
      histogram[static_cast<std::size_t>(code)] += 1.0;
    } else {
      LogAnalysisError(FormatValue(QStringLiteral("InValue (%0.0n)"), code) +
                       FormatValue(QStringLiteral(" out of range 0 to %0.0n"), maxCode));
    }
  }
}

double GetHistogramMeanCode(const std::vector<double>& histogram, double* probabilities, double* total, int bits) {
  double sum = 0.0;
  for (const double count : histogram)
    sum += count;
  *total = sum;
  double mean = 0.0;
  for (std::size_t k = 0; k < histogram.size(); ++k) {
    // An empty histogram has no distribution: every probability is 0.
    probabilities[k] = sum > 0.0 ? histogram[k] / sum : 0.0;
    mean += static_cast<double>(k) * probabilities[k];
  }
  return fullScale(bits - 1) - mean;
}

int GetFirstNonZeroBin(const std::vector<double>& histogram) {
  for (std::size_t k = 0; k < histogram.size(); ++k)
    if (histogram[k] > 0.0)
      return static_cast<int>(k);
  return 0;
}

int GetLastNonZeroBin(const std::vector<double>& histogram) {
  for (std::size_t k = histogram.size(); k-- > 0;)
    if (histogram[k] > 0.0)
      return static_cast<int>(k);
  return static_cast<int>(histogram.size()) - 1;
}

int GetMaxBin(const double* values, int n) {
  int index = 0;
  double largest = 0.0;
  for (int k = 0; k < n; ++k) {
    if (values[k] > largest) {
      largest = values[k];
      index = k;
    }
  }
  return index;
}

bool CalculateINLDNL(const std::vector<double>& histogram, std::vector<double>& curve, TINLDNLStatistics& statistics,
                     int bits, int plotType) {
  const int n = static_cast<int>(histogram.size());
  const int half = n / 2;
  bool result = true;

  std::vector<double> p(histogram.size());
  double sampleCount = 0.0;
  const double offset = GetHistogramMeanCode(histogram, p.data(), &sampleCount, bits);

  const int lowerPeak = GetMaxBin(p.data(), half);
  const int upperPeak = half + GetMaxBin(p.data() + half, n - half);
  const int range = upperPeak - lowerPeak;

  int missing = 0;
  // Bounded by n too: a histogram without entries has both peaks at 0.
  for (int k = lowerPeak; k <= upperPeak && k < n; ++k)
    if (histogram[static_cast<std::size_t>(k)] == 0.0)
      ++missing;

  if (range < 20)
    result = false;

  // A histogram of one entry or none has no range: it reads the decibel
  // floor of an empty spectrum bin instead of minus infinity.
  const double codeRange = range > 0 ? 20.0 * std::log10(range / fullScale(bits)) : kr_db20(0.0);

  // Upper transition level of every code, normalised to -1 ... +1: the
  // inverse of the sine's cumulative code distribution.
  std::vector<double> c(histogram.size());
  std::vector<double> t(histogram.size());
  double cumulative = 0.0;
  for (std::size_t k = 0; k < histogram.size(); ++k) {
    cumulative += p[k];
    c[k] = cumulative;
    t[k] = -std::cos(std::numbers::pi * cumulative);
  }
  DumpAnalysisArray(p, "Probability.txt");
  DumpAnalysisArray(c, "CumProbability.txt");
  DumpAnalysisArray(t, "UpperBound.txt");

  // The codes strictly between the peaks: code k spans t[k-1] ... t[k]. The
  // peak codes themselves hold the clipped or partly swept ends of the sine.
  const int firstCode = lowerPeak + 1;
  const int codes = std::max(range - 1, 0);
  const double span =
      codes > 0 ? t[static_cast<std::size_t>(upperPeak - 1)] - t[static_cast<std::size_t>(lowerPeak)] : 0.0;
  const double average = codes > 0 ? span / codes : 0.0;

  std::vector<double> dnl(static_cast<std::size_t>(codes), 0.0);
  if (average > 0.0) {
    for (int j = 0; j < codes; ++j) {
      const std::size_t k = static_cast<std::size_t>(firstCode + j);
      dnl[static_cast<std::size_t>(j)] = (t[k] - t[k - 1]) / average - 1.0;
    }
  } else {
    // No transition advances between the peaks (all samples in one code, or
    // none at all): no width can be measured.
    result = false;
  }

  // INL of a code at its upper transition, against the end-point line.
  std::vector<double> inl(dnl.size());
  double sum = 0.0;
  for (std::size_t j = 0; j < dnl.size(); ++j) {
    sum += dnl[j];
    inl[j] = sum;
  }
  DumpAnalysisArray(inl, "INL.txt");
  DumpAnalysisArray(dnl, "DNL.txt");
  curve = plotType == kINLDNLPlotTypeDNL ? dnl : inl;

  const auto [minIt, maxIt] = std::minmax_element(curve.begin(), curve.end());
  statistics.CodeRangedBFS = codeRange;
  statistics.MidScaleOffset = offset;
  statistics.SampleCount = sampleCount;
  statistics.MinValue = curve.empty() ? 0.0 : *minIt;
  statistics.MaxValue = curve.empty() ? 0.0 : *maxIt;
  statistics.LowerPeakCode = lowerPeak;
  statistics.UpperPeakCode = upperPeak;
  statistics.MissingCodeCount = missing;
  statistics.FirstCurveCode = firstCode;
  return result;
}
