#include "kr5/siggen/TSampledWaveformGenerator.h"

#include "kr5/siggen/ConcurrentParts.h"
#include "kr5/siggen/CosineRuns.h"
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

QString withSeparators(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::DefaultNumberOptions);
  return locale.toString(value, 'f', 2);
}

// Blocks from this size on are made in parts at once: below it, starting
// the threads would cost about what they save.
constexpr std::size_t kThreadedSize = std::size_t{1} << 17;

} // namespace

// Each part's noise source is seeded from the generator's seed and the
// part's number, so parts draw independent noise and a seed still gives the
// same block.
TSampledWaveformGenerator::TSampledWaveformGenerator(int bufferSize, std::uint32_t seed)
    : size_(std::max(bufferSize, 0)) {
  noise_.reserve(kParts);
  for (int part = 0; part < kParts; ++part)
    noise_.emplace_back((std::uint64_t{seed} << 8) | static_cast<std::uint64_t>(part));
}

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
  size_ = std::max(n, 0);
  buffer_.assign(enabled_ ? static_cast<std::size_t>(size_) : 0, 0.0);
  updateWaveform();
}

void TSampledWaveformGenerator::setSamplingRate(double samplingRate) { samplingRate_ = samplingRate; }

double TSampledWaveformGenerator::coherentFrequency(double frequency, double samplingRate, double bufferSize) {
  const auto cycles = static_cast<std::int32_t>(frequency / samplingRate * bufferSize + 0.5);
  return cycles * (samplingRate / bufferSize);
}

void TSampledWaveformGenerator::updateWaveform() {
  if (!enabled_) {
    // Swapped with an empty array: clear() would keep the memory.
    std::vector<double>().swap(buffer_);
    return;
  }
  // Made when the generator is switched on; a block it holds already stays
  // until the new one is made over it.
  buffer_.resize(static_cast<std::size_t>(size_));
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
  // The sine adds its noise run by run, while each run is still in cache.
  if (noiseEnabled_ && waveformType_ != wtSine)
    addThermalNoise();
}

void TSampledWaveformGenerator::inParts(const std::function<void(NormalSource&, std::size_t, std::size_t)>& work) {
  const std::size_t size = buffer_.size();
  forEachPart(kParts, size >= kThreadedSize, [&](int part) {
    const std::size_t first = size * static_cast<std::size_t>(part) / kParts;
    const std::size_t end = size * static_cast<std::size_t>(part + 1) / kParts;
    work(noise_[static_cast<std::size_t>(part)], first, end - first);
  });
}

double TSampledWaveformGenerator::thermalSigma() const { return std::pow(10.0, -thermalSNR_ / 20.0) / std::sqrt(2.0); }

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
  const CosineRuns cosine(level(), foldedFrequency(), std::fmod(phase_, TwoPi), buffer_.size());
  const double sigma = thermalSigma();
  double* out = buffer_.data();
  inParts([&](NormalSource& noise, std::size_t first, std::size_t n) {
    for (std::size_t m = first; m < first + n; m += CosineRuns::kRun) {
      const std::size_t run = std::min(CosineRuns::kRun, first + n - m);
      cosine.fill(out + m, m, run);
      if (noiseEnabled_)
        noise.addTo(out + m, run, sigma);
    }
  });
}

void TSampledWaveformGenerator::generateSinePhaseNoise() {
  const double b = phaseNoiseBandwidth_;
  // The noise's deviation divides by √B: a bandwidth that is not positive
  // gives no noise that could be generated.
  if (!(b > 0.0))
    throw SigGenException("generateSinePhaseNoise: Phase noise bandwidth must be greater than 0");
  const double sigma = std::sqrt(2.0) * std::pow(10.0, -(phaseSNR_ + amplitude_) / 20.0) / std::sqrt(b);
  std::vector<double> noise(buffer_.size(), 0.0);
  noise_.front().addTo(noise.data(), noise.size(), sigma);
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
  const double sigma = thermalSigma();
  double* out = buffer_.data();
  inParts([&](NormalSource& noise, std::size_t first, std::size_t n) { noise.addTo(out + first, n, sigma); });
}
