#pragma once

#include <array>

// One line of the FFT results: a tone, a harmonic or the SFDR spur.
struct TFFTHarmonic {
  double Amplitude = 0.0; // dB
  double Frequency = 0.0; // Hz
  int Bin = 0;
  // The index of the mark a channel's overlay draws for this entry in its
  // table; the engine never writes it.
  int MarkerIndex = -1;
  // False for a harmonic folded onto DC or a tone: its amplitude is theirs,
  // and it shows as not available.
  bool Measurable = true;
};

// One intermodulation product of a two-tone analysis.
struct TFFTIMDProduct {
  double Amplitude = 0.0; // dB
  double Frequency = 0.0; // Hz
  double Bin = 0.0;
  // The index of the mark a channel's overlay draws for this product in its
  // table; the engine never writes it.
  int MarkerIndex = -1;
  // False for a product that landed on DC or a tone.
  bool Measurable = true;
};

// The intermodulation products of a two-tone analysis in two rows: row 0 the
// second-order products f1+f2, f2−f1; row 1 the third-order products 2f1+f2,
// f1+2f2, |2f1−f2|, 2f2−f1. table[row][entry] reaches a product.
struct TFFTIMDTable {
  static constexpr int kRows = 2;
  static constexpr int rowLength(int row) { return 2 * (row + 1); }

  std::array<TFFTIMDProduct, 2> Order2{};
  std::array<TFFTIMDProduct, 4> Order3{};

  TFFTIMDProduct* operator[](int row) { return row == 0 ? Order2.data() : Order3.data(); }
  const TFFTIMDProduct* operator[](int row) const { return row == 0 ? Order2.data() : Order3.data(); }
};

// The channel's record of FFT results, written by TFFT after every successful
// analysis and read by the readouts, the reports and the logs. Levels are in
// the unit the engine's SetdBUnits chose (dBFS or dBc);
// FundamentalAmplitude and Tone2Amplitude always stay in dBFS.
struct TFFTStatistics {
  static constexpr int kHarmonicEntries = 17; // tone, harmonics 2 … 16, SFDR spur
  static constexpr int kSpurEntry = 16;
  static constexpr int kMaxHarmonicCount = 15;

  double FundamentalAmplitude = 0.0;
  double FundamentalFrequency = 0.0;
  double FundamentalBin = 0.0;
  double Tone2Amplitude = 0.0;
  double Tone2Frequency = 0.0;
  double Tone2Bin = 0.0;
  double SNR = 0.0;
  double THD = 0.0;
  // False when every harmonic folded onto DC or a tone: THD is then not
  // available.
  bool THDMeasurable = true;
  double SINAD = 0.0;
  double ENOB = 0.0;
  double PeakSFDR = 0.0;
  double IntegratedSFDR = 0.0;
  int PeakSFDRBin = 0;
  double IntegratedSFDRBin = 0.0;
  double DCLevel = 0.0;
  double NoiseFloor = 0.0;   // total noise power
  double AverageNoise = 0.0; // noise power per bin
  int HarmonicCount = 7;     // the channel's harmonic count, 1 … 15; not written by the engine
  // False when the analysis of the channel's block failed: no figure
  // describes it, and the readouts show none. Not written by the engine.
  bool Available = true;
  std::array<TFFTHarmonic, kHarmonicEntries> PeakHarmonics{};
  std::array<TFFTHarmonic, kHarmonicEntries> PeakHarmonics2{};
  std::array<TFFTHarmonic, kHarmonicEntries> IntegratedHarmonics{};
  std::array<TFFTHarmonic, kHarmonicEntries> IntegratedHarmonics2{};
  TFFTIMDTable PeakIMD;
  TFFTIMDTable IntegratedIMD;
  int SuggestedDCExclBinCount = 0;
  int SuggestedFundExclBinCount = 0;
  int SuggestedHarmExclBinCount = 0;
  bool FundPowersSpread = false; // the two tone levels differ by 7 dB or more
};
