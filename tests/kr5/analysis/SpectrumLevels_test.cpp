#include "kr5/analysis/TFFT.h"

#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "platform/dsp/VectorOps.h"
#include "tests/support/AnalysisSignals.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace kr::test;

namespace {

// FNV-1a over the bytes of count values: a digest of their every bit.
std::uint64_t digest(const double* values, std::size_t count) {
  std::uint64_t h = 1469598103934665603ULL;
  const auto* bytes = reinterpret_cast<const unsigned char*>(values);
  for (std::size_t i = 0; i < count * sizeof(double); ++i)
    h = (h ^ bytes[i]) * 1099511628211ULL;
  return h;
}

// The levels of the spectrum shown, each taken from its bin's magnitude, and
// the DC level of the statistics, are bit for bit those the program showed
// when it took the level of every bin with every block (digests recorded
// then): one tone and two, averaged and not, in dBFS and dBc, at both
// lengths. The last bin's level, which that pass took with the other
// rounding, is now rounded as every other bin of the block and checked apart
// (one unit in the last place at most).
TEST(SpectrumLevels, TheLevelsShownAreThoseAlwaysShownBitForBit) {
  const struct {
    int n;
    int twoTone;
    bool averaging;
    int units;
    std::uint64_t levels, lastLevel, dcLevel;
  } cases[] = {
      {65536, 0, false, dbuDBFS, 0x4a61f67c572eff05ULL, 0x8406a1a615a91908ULL, 0x507a79b271921f1aULL},
      {65536, 0, false, dbuDBc, 0x4a61f67c572eff05ULL, 0x8406a1a615a91908ULL, 0x507a79b271921f1aULL},
      {65536, 0, true, dbuDBFS, 0x8cd254bbe44a4776ULL, 0x9b8d9fbaa6543d54ULL, 0xa3fa9004129552aeULL},
      {65536, 0, true, dbuDBc, 0x8cd254bbe44a4776ULL, 0x9b8d9fbaa6543d54ULL, 0xa3fa9004129552aeULL},
      {65536, 1, false, dbuDBFS, 0x79de2048cb1fab71ULL, 0x9aea8774ae09483fULL, 0xe2e3dd57990d3be7ULL},
      {65536, 1, false, dbuDBc, 0x79de2048cb1fab71ULL, 0x9aea8774ae09483fULL, 0xe2e3dd57990d3be7ULL},
      {65536, 1, true, dbuDBFS, 0xd7cec8ee772a3d7bULL, 0xe907ca27cd7ad3e9ULL, 0x1f5090dee249c116ULL},
      {65536, 1, true, dbuDBc, 0xd7cec8ee772a3d7bULL, 0xe907ca27cd7ad3e9ULL, 0x1f5090dee249c116ULL},
      {1048576, 0, false, dbuDBFS, 0x2a2735764bc76faaULL, 0x52fbb2ead44ff181ULL, 0x1df8420225f7fcdcULL},
      {1048576, 0, false, dbuDBc, 0x2a2735764bc76faaULL, 0x52fbb2ead44ff181ULL, 0x1df8420225f7fcdcULL},
      {1048576, 0, true, dbuDBFS, 0xb68a4bd9e7c97badULL, 0x341ba2bfa3184692ULL, 0xb75d7cfc8dc27d89ULL},
      {1048576, 0, true, dbuDBc, 0xb68a4bd9e7c97badULL, 0x341ba2bfa3184692ULL, 0xb75d7cfc8dc27d89ULL},
      {1048576, 1, false, dbuDBFS, 0x9f62c0078a16fd3dULL, 0x4925bb86d978f9a2ULL, 0x680fa43c4ffa814bULL},
      {1048576, 1, false, dbuDBc, 0x9f62c0078a16fd3dULL, 0x4925bb86d978f9a2ULL, 0x680fa43c4ffa814bULL},
      {1048576, 1, true, dbuDBFS, 0x70e368743593697aULL, 0xd9a9a93b12f4d18cULL, 0xcee0ee72aa7b2902ULL},
      {1048576, 1, true, dbuDBc, 0x70e368743593697aULL, 0xd9a9a93b12f4d18cULL, 0xcee0ee72aa7b2902ULL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + (c.twoTone ? " two tones" : " one tone") + (c.averaging ? ", averaged" : "") +
                 (c.units == dbuDBc ? ", dBc" : ", dBFS"));
    TFFTStatistics stats;
    TACPRData acpr;
    TFFT fft{&stats, &acpr, 1};
    Settings s;
    s.bits = 14;
    s.twoTone = c.twoTone;
    s.averageCount = c.averaging ? 3 : 0;
    fft.SetAveraging(c.averaging);
    fft.SetdBUnits(c.units);
    std::vector<Tone> tones{{c.n / 64 + 0.37, amplitudeOf(c.twoTone ? -7.0 : -1.0)}};
    if (c.twoTone)
      tones.push_back({c.n / 64 + 41.21, amplitudeOf(-8.0)});
    for (unsigned block = 1; block <= (c.averaging ? 3u : 1u); ++block)
      analyse(fft, codes(c.n, 14, tones, true, 0.7, block), s);
    ASSERT_EQ(fft.SpectrumBins, c.n / 2 + 1);
    const kr::LevelScale scale = fft.DisplayLevels();
    EXPECT_EQ(scale.fused, !c.averaging);
    std::vector<double> levels(static_cast<std::size_t>(fft.SpectrumBins));
    for (std::size_t i = 0; i < levels.size(); ++i)
      levels[i] = kr::spectrumLevel(fft.DisplaySpectrum[i], scale);
    EXPECT_EQ(digest(levels.data(), levels.size() - 1), c.levels);
    if (c.averaging) {
      EXPECT_EQ(digest(&levels.back(), 1), c.lastLevel);
    } else {
      const kr::LevelScale plain{scale.offset, scale.factor, false};
      const double before = kr::spectrumLevel(fft.DisplaySpectrum[levels.size() - 1], plain);
      EXPECT_EQ(digest(&before, 1), c.lastLevel);
      EXPECT_NEAR(levels.back(), before, 4e-16 * std::abs(before));
    }
    EXPECT_EQ(digest(&stats.DCLevel, 1), c.dcLevel);
  }
}

} // namespace
