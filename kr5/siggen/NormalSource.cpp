#include "kr5/siggen/NormalSource.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

// The batch loops are built for the baseline and for the wider vector units
// of newer processors; the loader picks the one the machine runs.
#if defined(__x86_64__) && defined(__GNUC__)
#define KR_NORMAL_SOURCE_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define KR_NORMAL_SOURCE_CLONES
#endif

namespace {

constexpr int kLayers = 256;
// The tail's start and the area of each layer for 256 layers of equal area
// under exp(-x²/2).
constexpr double kTailStart = 3.6541528853610088;
constexpr double kLayerArea = 0.00492867323399;

double density(double x) { return std::exp(-0.5 * x * x); }

// edge[i] is layer i's width, edge[i + 1] the width under which the whole
// layer lies below the curve; height[i] = density(edge[i]). Layer 0 is the
// base with the tail, its width stretched so that its area is a layer's.
// For the fast path, a draw's centred value v in [-0.5, 0.5) gives the
// deviate v·step[i], inside layer i's inner rectangle when
// |v| < halfInner[i].
struct Ziggurat {
  std::array<double, kLayers + 1> edge{};
  std::array<double, kLayers + 1> height{};
  std::array<double, kLayers> step{};
  std::array<double, kLayers> halfInner{};

  Ziggurat() {
    edge[0] = kLayerArea / density(kTailStart);
    edge[1] = kTailStart;
    for (int i = 1; i < kLayers - 1; ++i)
      edge[i + 1] = std::sqrt(-2.0 * std::log(kLayerArea / edge[i] + density(edge[i])));
    edge[kLayers] = 0.0;
    for (int i = 0; i <= kLayers; ++i)
      height[i] = density(edge[i]);
    for (int i = 0; i < kLayers; ++i) {
      step[i] = 2.0 * edge[i];
      halfInner[i] = 0.5 * edge[i + 1] / edge[i];
    }
  }
};

const Ziggurat& ziggurat() {
  static const Ziggurat tables;
  return tables;
}

// The draw's top 52 bits as a value in [-0.5, 0.5): the mantissa of a
// double in [1, 2), less 1.5, made without an integer conversion, which
// vector units before AVX-512 lack. The low byte chooses the layer.
double centred(std::uint64_t bits) { return std::bit_cast<double>((bits >> 12) | 0x3ff0000000000000ULL) - 1.5; }
std::size_t layerOf(std::uint64_t bits) { return bits & (kLayers - 1); }

// Every draw as if inside its layer's inner rectangle, in a loop without
// branches that the newer processors' clones run as vector code; outside[k]
// marks the draws (about one in a hundred) that are not.
KR_NORMAL_SOURCE_CLONES void shapeAsInside(const std::uint64_t* __restrict bits, double* __restrict deviates,
                                           std::int64_t* __restrict outside, std::size_t n) {
  const Ziggurat& z = ziggurat();
  for (std::size_t k = 0; k < n; ++k) {
    const double v = centred(bits[k]);
    deviates[k] = v * z.step[layerOf(bits[k])];
    outside[k] = std::fabs(v) >= z.halfInner[layerOf(bits[k])];
  }
}

KR_NORMAL_SOURCE_CLONES void addScaled(double* __restrict out, const double* __restrict deviates, std::size_t n,
                                       double sigma) {
  for (std::size_t k = 0; k < n; ++k)
    out[k] += sigma * deviates[k];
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

// xoshiro256's jump: the state 2^128 draws on, the start of a stream that
// does not overlap this one.
void jump(std::uint64_t (&s)[4]) {
  constexpr std::uint64_t kJump[] = {0x180ec6d33cfd0abaULL, 0xd5a61266f0c9392cULL, 0xa9582618e03fc9aaULL,
                                     0x39abdc4529b1661cULL};
  std::uint64_t t[4] = {0, 0, 0, 0};
  for (const std::uint64_t word : kJump) {
    for (int b = 0; b < 64; ++b) {
      if (word & (std::uint64_t{1} << b))
        for (int w = 0; w < 4; ++w)
          t[w] ^= s[w];
      const std::uint64_t shifted = s[1] << 17;
      s[2] ^= s[0];
      s[3] ^= s[1];
      s[1] ^= s[2];
      s[0] ^= s[3];
      s[2] ^= shifted;
      s[3] = rotl(s[3], 45);
    }
  }
  for (int w = 0; w < 4; ++w)
    s[w] = t[w];
}

} // namespace

NormalSource::NormalSource(std::uint64_t seed) {
  std::uint64_t first[4];
  for (auto& word : first)
    word = splitMix(seed);
  for (std::size_t l = 0; l < kLanes; ++l) {
    for (int w = 0; w < 4; ++w)
      state_[w][l] = first[w];
    jump(first);
  }
}

// The lanes as one value of vector type: the compiler steps all of them
// with whatever vector instructions the target has.
KR_NORMAL_SOURCE_CLONES void NormalSource::drawBatch() {
  using Lanes = std::uint64_t __attribute__((vector_size(sizeof(std::uint64_t) * kLanes)));
  Lanes s0, s1, s2, s3;
  std::memcpy(&s0, state_[0], sizeof s0);
  std::memcpy(&s1, state_[1], sizeof s1);
  std::memcpy(&s2, state_[2], sizeof s2);
  std::memcpy(&s3, state_[3], sizeof s3);
  for (std::size_t k = 0; k < kBatch; k += kLanes) {
    const Lanes sum = s0 + s3;
    const Lanes result = ((sum << 23) | (sum >> 41)) + s0;
    std::memcpy(batch_ + k, &result, sizeof result);
    const Lanes t = s1 << 17;
    s2 ^= s0;
    s3 ^= s1;
    s1 ^= s2;
    s0 ^= s3;
    s2 ^= t;
    s3 = (s3 << 45) | (s3 >> 19);
  }
  std::memcpy(state_[0], &s0, sizeof s0);
  std::memcpy(state_[1], &s1, sizeof s1);
  std::memcpy(state_[2], &s2, sizeof s2);
  std::memcpy(state_[3], &s3, sizeof s3);
}

// The slow paths draw from the first lane alone.
std::uint64_t NormalSource::next() {
  std::uint64_t (&s)[4][kLanes] = state_;
  const std::uint64_t result = rotl(s[0][0] + s[3][0], 23) + s[0][0];
  const std::uint64_t t = s[1][0] << 17;
  s[2][0] ^= s[0][0];
  s[3][0] ^= s[1][0];
  s[1][0] ^= s[2][0];
  s[0][0] ^= s[3][0];
  s[2][0] ^= t;
  s[3][0] = rotl(s[3][0], 45);
  return result;
}

// In (0, 1]: never zero, so that its logarithm is finite.
double NormalSource::uniform() { return static_cast<double>((next() >> 11) + 1) * (1.0 / 9007199254740992.0); }

void NormalSource::addTo(double* out, std::size_t n, double sigma) {
  for (std::size_t first = 0; first < n; first += kBatch) {
    drawBatch();
    shapeBatch();
    addScaled(out + first, deviates_, std::min(kBatch, n - first), sigma);
  }
}

// The marks are looked through eight at a time: most groups of eight have
// none.
void NormalSource::shapeBatch() {
  shapeAsInside(batch_, deviates_, outside_, kBatch);
  for (std::size_t first = 0; first < kBatch; first += 8) {
    const std::int64_t* marks = outside_ + first;
    if ((marks[0] | marks[1] | marks[2] | marks[3] | marks[4] | marks[5] | marks[6] | marks[7]) == 0)
      continue;
    for (std::size_t k = first; k < first + 8; ++k)
      if (outside_[k])
        deviates_[k] = rejected(batch_[k]);
  }
}

// The draw fell outside its layer's inner rectangle: it is kept if it lies
// under the curve in the layer's wedge, or drawn from the tail in the base
// layer; otherwise a fresh draw starts over.
double NormalSource::rejected(std::uint64_t bits) {
  const Ziggurat& z = ziggurat();
  for (;;) {
    const std::size_t layer = layerOf(bits);
    const double v = centred(bits);
    const double x = v * z.step[layer];
    if (std::fabs(v) < z.halfInner[layer])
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
