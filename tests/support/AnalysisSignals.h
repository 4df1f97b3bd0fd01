#pragma once

#include "kr5/analysis/TFFT.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

// Test blocks of converter codes and the channel's way of analysing them.
namespace kr::test {

struct Tone {
  double bin;       // frequency in bins (cycles per block)
  double amplitude; // relative to full scale
  double phase = 0.3;
};

// Codes of a sum of tones around mid-scale, unquantised unless quantise is
// set; noiseRms adds white Gaussian noise of that many codes RMS.
inline std::vector<double> codes(int n, int bits, const std::vector<Tone>& tones, bool quantise, double noiseRms = 0.0,
                                 unsigned seed = 1) {
  const double mid = std::ldexp(1.0, bits - 1);
  std::mt19937 gen(seed);
  std::normal_distribution<double> noise(0.0, noiseRms > 0.0 ? noiseRms : 1.0);
  std::vector<double> s(n);
  for (int m = 0; m < n; ++m) {
    double v = mid;
    for (const Tone& t : tones)
      v += t.amplitude * mid * std::sin(2.0 * std::numbers::pi * t.bin * m / n + t.phase);
    if (noiseRms > 0.0)
      v += noise(gen);
    s[m] = quantise ? std::round(v) : v;
  }
  return s;
}

inline double amplitudeOf(double dBFS) { return std::pow(10.0, dBFS / 20.0); }

struct Settings {
  int window = 7;
  int harmonics = 7;
  int dcBins = 10;
  int fundBins = 10;
  int harmBins = 10;
  int bits = 12;
  int averageCount = 0;
  int twoTone = 0;
  double samplingRate = 1e8;
};

// One block analysed in the channel's order: settings inside one update
// bracket, then the block; the bracket is closed also when a step raises.
inline void analyse(TFFT& fft, const std::vector<double>& block, const Settings& s,
                    const std::uint8_t* exclusion = nullptr, const std::uint8_t* inclusion = nullptr) {
  fft.BeginUpdate();
  try {
    fft.SetAverageCount(s.averageCount);
    fft.SetAverageType(atTrueAverage);
    fft.TwoTone = s.twoTone;
    fft.SetHarmonicCount(s.harmonics);
    fft.SetDCExclusionBinCount(s.dcBins);
    fft.SetFundamentalExclusionBinCount(s.fundBins);
    fft.SetHarmonicExclusionBinCount(s.harmBins);
    fft.SetWindowType(s.window);
    fft.SetBitsPerSample(s.bits);
    fft.SamplingRate = s.samplingRate;
    fft.Calculate(block.data(), static_cast<int>(block.size()), exclusion, inclusion);
  } catch (...) {
    fft.EndUpdate();
    throw;
  }
  fft.EndUpdate();
}

} // namespace kr::test
