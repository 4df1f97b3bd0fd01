#include "kr5/analysis/ACPRChannelPower.h"

#include "kr5/analysis/AnalysisErrorLog.h"
#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/NumericDumps.h"
#include "kr5/analysis/TACPRData.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/TXYData.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr int kChannels = 5;

// The displayed spectrum's largest value as shown. A spectrum of
// magnitudes shows the level of its largest magnitude, since a level never
// falls as its magnitude rises; an infinite magnitude, which has no level,
// counts for none.
double peakOf(const TXYData& spectrum) {
  constexpr double kNone = -1e8;
  if (!spectrum.YLevels) {
    double peak = kNone;
    for (const double v : spectrum.Y)
      if (v > peak)
        peak = v;
    return peak;
  }
  double largest = -1.0;
  for (const double m : spectrum.Y)
    if (m > largest && std::isfinite(m))
      largest = m;
  const double level = largest >= 0.0 ? kr::spectrumLevel(largest, *spectrum.YLevels) : kNone;
  return level > kNone ? level : kNone;
}

// The magnitudes of all n bins, the upper half mirrored from the one-sided
// bins: the dump shows the whole transform.
std::vector<double> allBins(const std::vector<double>& oneSided, int n) {
  std::vector<double> bins(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    bins[static_cast<std::size_t>(k)] = oneSided[static_cast<std::size_t>(k <= n / 2 ? k : n - k)];
  return bins;
}

void logFailure(const char* message) {
  LogAnalysisError(QStringLiteral("ACPR exception %1").arg(QString::fromUtf8(message)));
}

int calculate(TACPRData& data) {
  if (!data.SpectrumData || !data.SampleData || data.DataPoints <= 0 ||
      data.Magnitude.size() != static_cast<std::size_t>(data.DataPoints / 2 + 1))
    return acprNoTrace;

  // The powers are divided by it: a window without a noise bandwidth would
  // read as infinite power.
  if (!(data.NoiseBandwidthRoot > 0.0) || !std::isfinite(data.NoiseBandwidthRoot))
    throw FFTException("CalculateACPR: the window's noise bandwidth is not a positive number");

  const kr::SharedValues& spectrum = data.SpectrumData->Y;
  const std::vector<double>& samples = data.SampleData->Y;
  // The powers come from the transform of N points in Magnitude: a band may
  // reach up to bin N/2 of it and of the displayed spectrum.
  const int n = data.DataPoints;
  const double binWidth = data.SamplingRate / n;
  const double lastBin = std::min<double>(static_cast<double>(spectrum.size()), n / 2 + 1.0) - 1.0;

  double* powers[kChannels] = {&data.ChannelPower, &data.LowerPower, &data.UpperPower, &data.AltLowerPower,
                               &data.AltUpperPower};
  for (double* power : powers)
    *power = 0.0;

  const TACPREdges edges = ACPRChannelEdges(data.ChannelCenter, data.ChannelBandwidth, data.ChannelSpacing);
  double* fields[10] = {&data.ChannelLow, &data.ChannelHigh, &data.LowerLow,     &data.LowerHigh,   &data.UpperLow,
                        &data.UpperHigh,  &data.AltLowerLow, &data.AltLowerHigh, &data.AltUpperLow, &data.AltUpperHigh};
  double bins[10];
  for (int i = 0; i < 10; ++i) {
    *fields[i] = edges.Edge[i];
    bins[i] = std::trunc(edges.Edge[i] / binWidth);
  }
  // Tested as doubles, before any conversion to int: an edge far outside the
  // spectrum (or a rate of 0) must not overflow the bin index.
  for (const double bin : bins)
    if (!(bin >= 0.0 && bin <= lastBin))
      return acprOutOfRange;

  data.VppAmplitude = ACPRVppAmplitude(samples, data.BitsPerSample);
  if (DumpNumericData)
    DumpAnalysisArray(allBins(data.Magnitude, n), "Power.txt");

  for (int c = 0; c < kChannels; ++c) {
    *powers[c] = ACPRBandPower(data.Magnitude, static_cast<int>(bins[2 * c]), static_cast<int>(bins[2 * c + 1]),
                               data.NoiseBandwidthRoot);
  }
  data.PeakBin = peakOf(*data.SpectrumData);
  return acprOK;
}

} // namespace

double RoundHalfEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5)
    return below + 1.0;
  if (fraction < 0.5)
    return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

TACPREdges ACPRChannelEdges(double center, double bandwidth, double spacing) {
  const double h = bandwidth * 0.5;
  const double centers[kChannels] = {center, center - spacing, center + spacing, center - 2.0 * spacing,
                                     center + 2.0 * spacing};
  TACPREdges edges{};
  for (int c = 0; c < kChannels; ++c) {
    edges.Edge[2 * c] = RoundHalfEven(centers[c] - h);
    edges.Edge[2 * c + 1] = RoundHalfEven(centers[c] + h);
  }
  return edges;
}

double ACPRVppAmplitude(const std::vector<double>& samples, int bits) {
  if (samples.empty())
    return 0.0;
  double largest = std::trunc(samples.front());
  double smallest = largest;
  for (const double sample : samples) {
    const double code = std::trunc(sample);
    largest = std::max(largest, code);
    smallest = std::min(smallest, code);
  }
  if (!(largest > smallest))
    return 0.0;
  return 20.0 * std::log10((largest - smallest) / std::ldexp(1.0, bits));
}

double ACPRBandPower(const std::vector<double>& magnitude, int first, int last, double noiseBandwidthRoot) {
  // The band and its mirror image in the upper half of the two-sided
  // spectrum, which has the same magnitudes; the first and the last one-sided
  // bin count once.
  const int top = static_cast<int>(magnitude.size()) - 1;
  double sum = 0.0;
  for (int k = std::max(first, 0); k <= last && k <= top; ++k) {
    const double m = magnitude[static_cast<std::size_t>(k)];
    sum += m * m;
    if (k >= 1 && k <= top - 1)
      sum += m * m;
  }
  return kr_db20(std::sqrt(sum) / std::sqrt(2.0) / noiseBandwidthRoot);
}

int CalculateACPR(TACPRData& data, std::string* failureText) {
  int result = acprFailed;
  try {
    result = calculate(data);
  } catch (const std::exception& e) {
    logFailure(e.what());
    if (failureText)
      *failureText = e.what();
  }
  if (result == acprOutOfRange || result == acprNoTrace) {
    data.VppAmplitude = 0.0;
    data.PeakBin = 0.0;
    data.LowerRatio = 0.0;
    data.UpperRatio = 0.0;
    data.AltLowerRatio = 0.0;
    data.AltUpperRatio = 0.0;
    data.ChannelPowerdB = 0.0;
  }
  return result;
}
