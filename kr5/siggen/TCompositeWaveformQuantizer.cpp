#include "kr5/siggen/TCompositeWaveformQuantizer.h"

#include "kr5/siggen/ConcurrentParts.h"
#include "kr5/siggen/SigGenException.h"
#include "kr5/siggen/TSampledWaveformGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

TCompositeWaveformQuantizer::TCompositeWaveformQuantizer(int generatorCount, int bufferSize)
    : bufferSize_(bufferSize), composite_(static_cast<std::size_t>(std::max(bufferSize, 0)), 0.0) {
  std::random_device seeds;
  for (int i = 0; i < generatorCount; ++i)
    generators_.push_back(std::make_unique<TSampledWaveformGenerator>(bufferSize, seeds()));
}

TCompositeWaveformQuantizer::~TCompositeWaveformQuantizer() {
  while (!generators_.empty())
    generators_.pop_back();
}

void TCompositeWaveformQuantizer::setParameters(bool quantize, double samplingRate, int bits, bool recompute) {
  // Codes are counted in 32-bit integers and 2^bits must stay exact.
  if (bits < MinBits || bits > MaxBits)
    throw SigGenException(QString("setParameters: %1 bits not supported").arg(bits));
  quantize_ = quantize;
  setSamplingRate(samplingRate, recompute);
  bits_ = bits;
}

void TCompositeWaveformQuantizer::setSamplingRate(double samplingRate, bool recompute) {
  samplingRate_ = samplingRate;
  for (auto& g : generators_)
    g->setSamplingRate(samplingRate);
  if (recompute)
    updateComposite(true);
}

void TCompositeWaveformQuantizer::setBufferSize(int n) {
  bufferSize_ = std::max(n, 0);
  composite_.assign(static_cast<std::size_t>(bufferSize_), 0.0);
  for (auto& g : generators_)
    g->setBufferSize(bufferSize_);
  updateComposite(true);
}

void TCompositeWaveformQuantizer::setDistortion(bool enabled, const double source[6]) {
  distortion_ = enabled;
  for (int i = 0; i < 6; ++i)
    coefficients[i] = source[i];
  updateComposite(false);
}

void TCompositeWaveformQuantizer::setQuantization(bool quantize, bool recompute) {
  quantize_ = quantize;
  if (recompute)
    updateComposite(true);
}

// Summed and mapped a cache-sized slice at a time: the slice of the sum stays
// at hand while every generator adds to it and while it is mapped, instead
// of the whole sum going through memory once per generator and once more to
// be mapped. The slices of a large block are shared out in parts made at
// once.
void TCompositeWaveformQuantizer::updateComposite(bool regenerate) {
  if (regenerate)
    for (auto& g : generators_)
      g->updateWaveform();
  constexpr int kParts = 4;
  constexpr std::size_t kThreadedSize = std::size_t{1} << 17;
  const std::size_t size = composite_.size();
  forEachPart(kParts, size >= kThreadedSize, [&](int part) {
    const std::size_t first = size * static_cast<std::size_t>(part) / kParts;
    const std::size_t end = size * static_cast<std::size_t>(part + 1) / kParts;
    for (std::size_t slice = first; slice < end; slice += kSlice)
      updateSlice(slice, std::min(kSlice, end - slice));
  });
}

void TCompositeWaveformQuantizer::updateSlice(std::size_t first, std::size_t n) {
  double* __restrict sum = composite_.data() + first;
  std::fill(sum, sum + n, 0.0);
  for (auto& g : generators_) {
    const std::size_t have = static_cast<std::size_t>(g->samplesHeld());
    if (have <= first)
      continue;
    const double* __restrict samples = g->buffer() + first;
    const std::size_t m = std::min(n, have - first);
    for (std::size_t i = 0; i < m; ++i)
      sum[i] += samples[i];
  }
  if (distortion_)
    applyDistortion(sum, n);
  if (quantize_)
    quantizeComposite(sum, n);
  else
    scaleComposite(sum, n);
}

void TCompositeWaveformQuantizer::applyDistortion(double* samples, std::size_t n) const {
  const double* a = coefficients;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = samples[i];
    long double y = a[0];
    y += static_cast<long double>(a[1]) * x;
    y += static_cast<long double>(a[2]) * std::pow(x, 2.0);
    y += static_cast<long double>(a[3]) * std::pow(x, 3.0);
    y += static_cast<long double>(a[4]) * std::pow(x, 4.0);
    y += static_cast<long double>(a[5]) * std::pow(x, 5.0);
    samples[i] = static_cast<double>(y);
  }
}

namespace {

// Within 0 .. top; NaN fails both comparisons and becomes 0.
double clampedCode(double code, double top) { return code > 0.0 ? (code < top ? code : top) : 0.0; }

} // namespace

// Clamped in double before truncation: a sum far outside full scale (or NaN)
// would otherwise overflow the integer code. Codes below 2^30 truncate
// exactly through a 32-bit integer, which vector units convert several at a
// time.
void TCompositeWaveformQuantizer::quantizeComposite(double* samples, std::size_t n) const {
  const double codes = std::ldexp(1.0, bits_);
  const double step = 2.0 / codes;
  for (std::size_t i = 0; i < n; ++i)
    samples[i] = static_cast<double>(static_cast<std::int32_t>(clampedCode((samples[i] + 1.0) / step, codes - 1.0)));
}

void TCompositeWaveformQuantizer::scaleComposite(double* samples, std::size_t n) const {
  const double codes = std::ldexp(1.0, bits_);
  const double half = codes / 2.0;
  for (std::size_t i = 0; i < n; ++i)
    samples[i] = clampedCode((samples[i] + 1.0) * half, codes - 1.0);
}
