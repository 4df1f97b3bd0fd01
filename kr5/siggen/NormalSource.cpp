#include "kr5/siggen/NormalSource.h"

#include <array>
#include <cmath>

namespace {

constexpr int kLayers = 256;
// The tail's start and the area of each layer for 256 layers of equal area
// under exp(-x²/2).
constexpr double kTailStart = 3.6541528853610088;
constexpr double kLayerArea = 0.00492867323399;
constexpr double kSignedScale = 1.0 / 4503599627370496.0; // a signed 53-bit draw to [-1, 1)

double density(double x) { return std::exp(-0.5 * x * x); }

// edge[i] is layer i's width, edge[i + 1] the width under which the whole
// layer lies below the curve; height[i] = density(edge[i]). Layer 0 is the
// base with the tail, its width stretched so that its area is a layer's.
struct Ziggurat {
  std::array<double, kLayers + 1> edge{};
  std::array<double, kLayers + 1> height{};

  Ziggurat() {
    edge[0] = kLayerArea / density(kTailStart);
    edge[1] = kTailStart;
    for (int i = 1; i < kLayers - 1; ++i)
      edge[i + 1] = std::sqrt(-2.0 * std::log(kLayerArea / edge[i] + density(edge[i])));
    edge[kLayers] = 0.0;
    for (int i = 0; i <= kLayers; ++i)
      height[i] = density(edge[i]);
  }
};

const Ziggurat& ziggurat() {
  static const Ziggurat tables;
  return tables;
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// splitmix64: spreads a small seed over the whole state, as xoshiro's
// authors advise, so that nearby seeds do not start nearby streams.
std::uint64_t splitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

} // namespace

NormalSource::NormalSource(std::uint64_t seed) {
  for (auto& word : state_)
    word = splitMix(seed);
}

std::uint64_t NormalSource::next() {
  const std::uint64_t result = rotl(state_[0] + state_[3], 23) + state_[0];
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

// In (0, 1]: never zero, so that its logarithm is finite.
double NormalSource::uniform() { return static_cast<double>((next() >> 11) + 1) * (1.0 / 9007199254740992.0); }

void NormalSource::addTo(double* out, std::size_t n, double sigma) {
  const Ziggurat& z = ziggurat();
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint64_t bits = next();
    const std::size_t layer = bits & (kLayers - 1);
    // The top 53 bits as a signed value: the low byte chose the layer.
    const double x = static_cast<double>(static_cast<std::int64_t>(bits) >> 11) * kSignedScale * z.edge[layer];
    out[k] += sigma * (std::fabs(x) < z.edge[layer + 1] ? x : rejected(bits));
  }
}

// The draw fell outside its layer's inner rectangle: it is kept if it lies
// under the curve in the layer's wedge, or drawn from the tail in the base
// layer; otherwise a fresh draw starts over.
double NormalSource::rejected(std::uint64_t bits) {
  const Ziggurat& z = ziggurat();
  for (;;) {
    const std::size_t layer = bits & (kLayers - 1);
    const double x = static_cast<double>(static_cast<std::int64_t>(bits) >> 11) * kSignedScale * z.edge[layer];
    if (std::fabs(x) < z.edge[layer + 1])
      return x;
    if (layer == 0) {
      // Marsaglia's tail: exponential proposals beyond the tail's start.
      double tail, depth;
      do {
        tail = -std::log(uniform()) / kTailStart;
        depth = -std::log(uniform());
      } while (2.0 * depth < tail * tail);
      return x < 0.0 ? -(kTailStart + tail) : kTailStart + tail;
    }
    const double y = z.height[layer] + uniform() * (z.height[layer + 1] - z.height[layer]);
    if (y < density(x))
      return x;
    bits = next();
  }
}
