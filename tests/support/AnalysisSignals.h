#pragma once

#include "kr5/analysis/TFFT.h"
#include "kr5/analysis/TFFTStatistics.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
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

// The first figure the engine writes that differs between two records, or
// "" when none does. Records are compared figure by figure: their padding
// differs between objects.
inline std::string differingFigure(const TFFTStatistics& a, const TFFTStatistics& b) {
  const struct {
    const char* name;
    double TFFTStatistics::*field;
  } figures[] = {{"FundamentalAmplitude", &TFFTStatistics::FundamentalAmplitude},
                 {"FundamentalBin", &TFFTStatistics::FundamentalBin},
                 {"Tone2Amplitude", &TFFTStatistics::Tone2Amplitude},
                 {"Tone2Bin", &TFFTStatistics::Tone2Bin},
                 {"SNR", &TFFTStatistics::SNR},
                 {"THD", &TFFTStatistics::THD},
                 {"SINAD", &TFFTStatistics::SINAD},
                 {"ENOB", &TFFTStatistics::ENOB},
                 {"PeakSFDR", &TFFTStatistics::PeakSFDR},
                 {"IntegratedSFDR", &TFFTStatistics::IntegratedSFDR},
                 {"IntegratedSFDRBin", &TFFTStatistics::IntegratedSFDRBin},
                 {"DCLevel", &TFFTStatistics::DCLevel},
                 {"NoiseFloor", &TFFTStatistics::NoiseFloor},
                 {"AverageNoise", &TFFTStatistics::AverageNoise}};
  for (const auto& f : figures)
    if (a.*f.field != b.*f.field)
      return f.name;
  if (a.PeakSFDRBin != b.PeakSFDRBin)
    return "PeakSFDRBin";
  for (int e = 0; e < TFFTStatistics::kHarmonicEntries; ++e) {
    const auto differs = [e](const auto& x, const auto& y) {
      return x[e].Amplitude != y[e].Amplitude || x[e].Frequency != y[e].Frequency || x[e].Bin != y[e].Bin;
    };
    if (differs(a.PeakHarmonics, b.PeakHarmonics) || differs(a.IntegratedHarmonics, b.IntegratedHarmonics) ||
        differs(a.PeakHarmonics2, b.PeakHarmonics2) || differs(a.IntegratedHarmonics2, b.IntegratedHarmonics2))
      return "harmonic entry " + std::to_string(e);
  }
  for (int row = 0; row < TFFTIMDTable::kRows; ++row)
    for (int e = 0; e < TFFTIMDTable::rowLength(row); ++e)
      if (a.PeakIMD[row][e].Amplitude != b.PeakIMD[row][e].Amplitude ||
          a.IntegratedIMD[row][e].Amplitude != b.IntegratedIMD[row][e].Amplitude)
        return "IMD product " + std::to_string(row) + "/" + std::to_string(e);
  return "";
}

} // namespace kr::test
