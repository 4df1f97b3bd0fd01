#include "kr5/siggen/TSampledWaveformGenerator.h"

#include "kr5/siggen/SigGenException.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr double Pi = TwoPi / 2.0;
constexpr double ThreePiOverTwo = 4.71238898038469;

// Unit triangle of period 2π: +1 at 0, -1 at ±π, linear in between.
double triangle(double theta) { return 1.0 - 2.0 * std::fabs(std::remainder(theta, TwoPi)) / Pi; }

// out[n] = peak·cos(2π·cycles·n + start). A cosine call per sample costs
// more than the rest of a noisy block together, and stepping by rotation
// chains every sample on the one before. Instead n = m·kRun + k and
// cos(a + b) = cos a·cos b − sin a·sin b, with both angles' cosines and sines
// exact from the library: kRun of them for the steps within a run, one pair
// per run for its start. Each sample is then two products independent of its
// neighbours, within a few roundings of its own cosine however long the
// block.
void fillCosine(double* out, std::size_t size, double peak, double cycles, double start) {
  constexpr std::size_t kRun = 1024;
  double stepCos[kRun], stepSin[kRun];
  const std::size_t steps = std::min(kRun, size);
  for (std::size_t k = 0; k < steps; ++k)
    sincos(TwoPi * cycles * static_cast<double>(k), &stepSin[k], &stepCos[k]);
  for (std::size_t first = 0; first < size; first += kRun) {
    double s, c;
    sincos(TwoPi * cycles * static_cast<double>(first) + start, &s, &c);
    c *= peak;
    s *= peak;
    double* run = out + first;
    if (size - first >= kRun) {
      for (std::size_t k = 0; k < kRun; ++k)
        run[k] = c * stepCos[k] - s * stepSin[k];
    } else {
      for (std::size_t k = 0; k < size - first; ++k)
        run[k] = c * stepCos[k] - s * stepSin[k];
    }
  }
}

QString withSeparators(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::DefaultNumberOptions);
  return locale.toString(value, 'f', 2);
}

} // namespace

TSampledWaveformGenerator::TSampledWaveformGenerator(int bufferSize, std::uint32_t seed)
    : buffer_(static_cast<std::size_t>(std::max(bufferSize, 0)), 0.0), noise_(seed) {}

void TSampledWaveformGenerator::setWaveformParameters(bool enabled, int waveformType, double samplingRate,
                                                      double frequency, double phase, double amplitude) {
  enabled_ = enabled;
  waveformType_ = waveformType;
  samplingRate_ = samplingRate;
  frequency_ = frequency;
  phase_ = phase;
  amplitude_ = amplitude;
  updateWaveform();
}

void TSampledWaveformGenerator::setNoiseParameters(bool noiseEnabled, double thermalSNR, double phaseSNR,
                                                   double phaseNoiseBandwidth) {
  // A start sets the waveform, which regenerates the block with fresh noise,
  // and then the noise: the same noise again would make the whole block a
  // second time for nothing.
  if (noiseEnabled == noiseEnabled_ && thermalSNR == thermalSNR_ && phaseSNR == phaseSNR_ &&
      phaseNoiseBandwidth == phaseNoiseBandwidth_)
    return;
  noiseEnabled_ = noiseEnabled;
  thermalSNR_ = thermalSNR;
  phaseSNR_ = phaseSNR;
  phaseNoiseBandwidth_ = phaseNoiseBandwidth;
  updateWaveform();
}

void TSampledWaveformGenerator::setBufferSize(int n) {
  buffer_.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
  updateWaveform();
}

void TSampledWaveformGenerator::setSamplingRate(double samplingRate) { samplingRate_ = samplingRate; }

double TSampledWaveformGenerator::coherentFrequency(double frequency, double samplingRate, double bufferSize) {
  const auto cycles = static_cast<std::int32_t>(frequency / samplingRate * bufferSize + 0.5);
  return cycles * (samplingRate / bufferSize);
}

void TSampledWaveformGenerator::updateWaveform() {
  if (!enabled_) {
    std::fill(buffer_.begin(), buffer_.end(), 0.0);
    return;
  }
  // Every shape divides by the rate: a rate that is not positive would fill
  // the block with NaN instead of samples.
  if (!(samplingRate_ > 0.0) || !std::isfinite(samplingRate_))
    throw SigGenException("updateWaveform: sampling rate must be greater than 0");
  switch (waveformType_) {
  case wtDC:
    generateDC();
    break;
  case wtSine:
    generateSine();
    break;
  case wtSinePhaseNoise:
    generateSinePhaseNoise();
    break;
  case wtSquare:
    generateSquare();
    break;
  case wtTriangle:
    generateTriangle();
    break;
  case wtSawtoothUp:
    generateSawtooth(true);
    break;
  case wtSawtoothDown:
    generateSawtooth(false);
    break;
  default:
    throw SigGenException("updateWaveform: waveform type not recognized");
  }
  if (noiseEnabled_)
    addThermalNoise();
}

double TSampledWaveformGenerator::level() const { return std::pow(10.0L, 0.05L * amplitude_); }

double TSampledWaveformGenerator::foldedFrequency() const {
  return 0.5 - std::fabs(0.5 - std::fmod(frequency_, samplingRate_) / samplingRate_);
}

void TSampledWaveformGenerator::checkFrequency(const char* message) const {
  if (foldedFrequency() >= 0.5)
    throw SigGenException(message);
}

void TSampledWaveformGenerator::fillTriangle(double* out, double fraction, double startPhase) const {
  const double peak = level();
  for (std::size_t n = 0; n < buffer_.size(); ++n)
    out[n] = peak * triangle(TwoPi * fraction * static_cast<double>(n) + startPhase);
}

void TSampledWaveformGenerator::generateDC() { std::fill(buffer_.begin(), buffer_.end(), level()); }

void TSampledWaveformGenerator::generateSine() {
  if (foldedFrequency() >= 0.5)
    throw SigGenException(QString("generateSine: Frequency value (%1) not supported at specified sampling rate (%2)")
                              .arg(withSeparators(frequency_), withSeparators(samplingRate_)));
  fillCosine(buffer_.data(), buffer_.size(), level(), foldedFrequency(), std::fmod(phase_, TwoPi));
}

void TSampledWaveformGenerator::generateSinePhaseNoise() {
  const double b = phaseNoiseBandwidth_;
  // The noise's deviation divides by √B: a bandwidth that is not positive
  // gives no noise that could be generated.
  if (!(b > 0.0))
    throw SigGenException("generateSinePhaseNoise: Phase noise bandwidth must be greater than 0");
  const double sigma = std::sqrt(2.0) * std::pow(10.0, -(phaseSNR_ + amplitude_) / 20.0) / std::sqrt(b);
  std::vector<double> noise(buffer_.size(), 0.0);
  noise_.addTo(noise.data(), noise.size(), sigma);
  const double a = std::exp(-b);
  const double gain = std::sqrt(0.5 * b * (1.0 - std::exp(-2.0 * b)));
  const double peak = level();
  const double r = foldedFrequency();
  double p = 0.0;
  for (std::size_t n = 0; n < buffer_.size(); ++n) {
    p = n == 0 ? noise[0] : a * p + gain * noise[n];
    buffer_[n] = peak * std::sin(TwoPi * r * static_cast<double>(n) + phase_ + p);
  }
}

void TSampledWaveformGenerator::generateSquare() {
  checkFrequency("generateSquare: Frequency value not supported");
  fillTriangle(buffer_.data(), foldedFrequency(), std::fmod(phase_, TwoPi));
  const double peak = level();
  for (double& x : buffer_)
    x = x >= 0.0 ? peak : -peak;
}

void TSampledWaveformGenerator::generateTriangle() {
  checkFrequency("generate: Frequency value not supported");
  fillTriangle(buffer_.data(), foldedFrequency(), std::fmod(phase_, TwoPi));
}

// A triangle and a square at half the frequency, a quarter period apart:
// their difference runs linearly once per period of the frequency.
void TSampledWaveformGenerator::generateSawtooth(bool rising) {
  checkFrequency("generate: Frequency value not supported");
  const double half = foldedFrequency() / 2.0;
  const double peak = level();
  std::vector<double> square(buffer_.size());
  fillTriangle(square.data(), half, std::fmod(rising ? phase_ + Pi : phase_, TwoPi));
  for (double& x : square)
    x = x >= 0.0 ? peak : -peak;
  fillTriangle(buffer_.data(), half, std::fmod(phase_ + ThreePiOverTwo, TwoPi));
  for (std::size_t n = 0; n < buffer_.size(); ++n)
    buffer_[n] = std::fabs(buffer_[n] - square[n]) - peak;
}

void TSampledWaveformGenerator::addThermalNoise() {
  noise_.addTo(buffer_.data(), buffer_.size(), std::pow(10.0, -thermalSNR_ / 20.0) / std::sqrt(2.0));
}
