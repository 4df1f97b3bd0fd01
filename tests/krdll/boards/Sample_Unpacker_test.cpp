#include "krdll/boards/capture/Sample_Unpacker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kr::test {
namespace {

Kr_Priv_Cap_Config geometry(KrWord bytes, KrWord channels, KrWord samples, std::vector<KrWord> positions) {
  Kr_Priv_Cap_Config g{};
  g.num_bytes_per_fpga_word = bytes;
  g.num_fpga_words_per_acq = 1;
  g.num_bytes_per_acq = bytes;
  g.num_channels_per_acq = channels;
  g.num_samples_per_channel_per_acq = samples;
  g.num_sets = 1;
  for (std::size_t i = 0; i < positions.size(); ++i)
    g.sample_lsb_positions[i] = positions[i];
  return g;
}

std::vector<std::uint8_t> little_endian(std::vector<std::uint32_t> words) {
  std::vector<std::uint8_t> bytes(words.size() * 4 + Sample_Unpacker::padding, 0xEE);
  std::memcpy(bytes.data(), words.data(), words.size() * 4);
  return bytes;
}

TEST(Sample_Unpacker, MaskOfTheBitSize) {
  EXPECT_EQ(Sample_Unpacker::mask_for(32), 0xFFFFFFFFu);
  EXPECT_EQ(Sample_Unpacker::mask_for(16), 0xFFFFu);
  EXPECT_EQ(Sample_Unpacker::mask_for(12), 0xFFFu);
}

// Samples at a word boundary, inside a word, and across two words.
TEST(Sample_Unpacker, SamplesFromTheirBitPositions) {
  const struct {
    std::uint32_t position;
    std::uint32_t mask;
    std::int32_t expected;
  } cases[] = {
      {0, 0xFFFFFFFF, 0x76543210},
      {32, 0xFFFFFFFF, static_cast<std::int32_t>(0xFEDCBA98)},
      {16, 0xFFFF, 0x7654},
      {20, 0xFFFFFFFF, static_cast<std::int32_t>(0xCBA98765)}, // bits 20..31 of word 0, 0..19 of word 1
      {20, 0xFFF, 0x765},
      {60, 0xFF, 0xF},  // the top of the acquisition: nothing follows
      {64, 0xFFFF, 0},  // beyond the acquisition
      {999, 0xFFFF, 0}, // far beyond: nothing is read
  };
  const auto bytes = little_endian({0x76543210, 0xFEDCBA98});
  for (const auto& c : cases) {
    const Sample_Unpacker unpacker(geometry(8, 1, 1, {c.position}), c.mask, 1);
    std::int32_t sample = -1;
    unpacker.unpack(bytes.data(), 1, &sample, 0, 0);
    EXPECT_EQ(sample, c.expected) << "position " << c.position;
  }
}

// Two channels of two samples each, three acquisitions: each channel's
// samples in acquisition order, the blocks one after the other.
TEST(Sample_Unpacker, ChannelBlocksInAcquisitionOrder) {
  const Sample_Unpacker unpacker(geometry(8, 2, 2, {0, 16, 32, 48}), 0xFFFF, 3);
  const auto bytes = little_endian({0x00020001, 0x00040003, 0x00120011, 0x00140013, 0x00220021, 0x00240023});
  std::vector<std::int32_t> samples(12, -1);
  unpacker.unpack(bytes.data(), 2, samples.data(), 0, 0);
  unpacker.unpack(bytes.data() + 16, 1, samples.data(), 0, 2);
  EXPECT_EQ(samples,
            (std::vector<std::int32_t>{0x01, 0x02, 0x11, 0x12, 0x21, 0x22, 0x03, 0x04, 0x13, 0x14, 0x23, 0x24}));
}

// An acquisition that is not a whole number of words: the bytes of the
// next acquisition never leak into a sample.
TEST(Sample_Unpacker, OddAcquisitionSizes) {
  const Sample_Unpacker unpacker(geometry(3, 1, 1, {8}), 0xFFFFFFFF, 2);
  std::vector<std::uint8_t> bytes = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  bytes.resize(bytes.size() + Sample_Unpacker::padding, 0xEE);
  std::vector<std::int32_t> samples(2, -1);
  unpacker.unpack(bytes.data(), 2, samples.data(), 0, 0);
  EXPECT_EQ(samples, (std::vector<std::int32_t>{0x3322, 0x6655}));
}

} // namespace
} // namespace kr::test
