#pragma once

#include "kr5/siggen/NormalSource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// One periodic test waveform (DC, sine, sine with phase noise, square,
// triangle, rising or falling sawtooth) of N samples at a sampling rate, with
// optional white Gaussian noise. Full scale is a peak of 1.0, so a 0 dBFS
// sine spans -1.0 .. +1.0. Every setter but setSamplingRate regenerates (the noise
// setter only when a value changes).
class TSampledWaveformGenerator {
public:
  enum {
    wtDC = 0,
    wtSine = 1,
    wtSinePhaseNoise = 2,
    wtSquare = 3,
    wtTriangle = 4,
    wtSawtoothUp = 5,
    wtSawtoothDown = 6
  };

  // seed: the start of this generator's own noise sequence, so generators
  // regenerated in the same second still draw different noise.
  explicit TSampledWaveformGenerator(int bufferSize, std::uint32_t seed = std::random_device{}());

  void setWaveformParameters(bool enabled, int waveformType, double samplingRate, double frequency, double phase,
                             double amplitude);
  void setNoiseParameters(bool noiseEnabled, double thermalSNR, double phaseSNR, double phaseNoiseBandwidth);
  void setBufferSize(int n);
  void setSamplingRate(double samplingRate);
  // The frequency moved to the nearest whole number of cycles in the buffer
  // (exact halves go up).
  static double coherentFrequency(double frequency, double samplingRate, double bufferSize);
  void updateWaveform();

  // The block's length; the samples are held only while the generator is
  // on. One that is off adds nothing and holds none (buffer() is null): a
  // bank of eight such blocks of a million samples would hold 64 MB for
  // nothing.
  int bufferSize() const { return size_; }
  int samplesHeld() const { return static_cast<int>(buffer_.size()); }
  double* buffer() { return buffer_.data(); }
  const double* buffer() const { return buffer_.data(); }

private:
  double level() const;
  double foldedFrequency() const;
  void checkFrequency(const char* message) const;
  void fillTriangle(double* out, double fraction, double startPhase) const;
  void generateDC();
  void generateSine();
  void generateSinePhaseNoise();
  void generateSquare();
  void generateTriangle();
  void generateSawtooth(bool rising);
  void addThermalNoise();
  double thermalSigma() const;
  // Runs work(noise, first, n) on each of kParts consecutive parts of the
  // buffer with that part's noise source, at once for a large buffer.
  void inParts(const std::function<void(NormalSource& noise, std::size_t first, std::size_t n)>& work);

  static constexpr int kParts = 4;

  double samplingRate_ = 1e8;
  double frequency_ = 1e6;
  bool enabled_ = false;
  bool noiseEnabled_ = false;
  double phase_ = 0.0;
  double amplitude_ = -1.0;
  double thermalSNR_ = 100.0;
  double phaseSNR_ = 100.0;
  double phaseNoiseBandwidth_ = 0.02;
  int size_;
  std::vector<double> buffer_;
  int waveformType_ = wtDC;
  std::vector<NormalSource> noise_;
};
