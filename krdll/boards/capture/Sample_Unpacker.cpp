/*
 * Extracts packed samples from raw acquisitions and sorts them into one block per channel. The
 * constructor works out once, for each sample position, where its bits lie and how they must be
 * read; unpack then applies that table to any run of acquisitions. A set can be unpacked in
 * several calls, since the caller gives the index of the first acquisition.
 */
#include "krdll/boards/capture/Sample_Unpacker.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the unpacker reads little-endian words in place");

namespace {

void unpack_words(const std::uint8_t* in, std::uint32_t count, std::int32_t* out, std::uint32_t shift,
                  std::uint32_t mask) {
  for (std::uint32_t a = 0; a < count; ++a) {
    std::uint32_t word;
    // Copying allows a word to start at any address; a cast pointer would need alignment.
    std::memcpy(&word, in + std::size_t{a} * 4, sizeof word);
    out[a] = static_cast<std::int32_t>((word >> shift) & mask);
  }
}

} // namespace

// A size of 12 gives 0xFFF. Sizes from 32 up are handled apart because shifting by the full word
// width is undefined.
std::uint32_t Sample_Unpacker::mask_for(std::uint32_t bit_size) {
  return bit_size >= 32 ? 0xFFFFFFFFu : (1u << bit_size) - 1u;
}

Sample_Unpacker::Sample_Unpacker(const Kr_Priv_Cap_Config& geometry, std::uint32_t sample_mask,
                                 std::uint32_t acqs_per_set)
    : bytes_per_acq_(geometry.num_bytes_per_acq), samples_per_channel_(geometry.num_samples_per_channel_per_acq),
      mask_(sample_mask) {
  const std::uint32_t channels = geometry.num_channels_per_acq;
  const std::uint32_t nspc = geometry.num_samples_per_channel_per_acq;
  // The highest bit the mask keeps decides whether a sample reaches into
  // the next word.
  const std::uint32_t width = 32u - static_cast<std::uint32_t>(std::countl_zero(sample_mask));
  for (std::uint32_t c = 0; c < channels; ++c)
    for (std::uint32_t t = 0; t < nspc; ++t) {
      // Positions are listed channel by channel: with 2 samples per channel, channel 1 starts at
      // index 2. An index beyond the table gets a position so high that its offset, 0x1FFFFFFC,
      // lies past an acquisition of ordinary size and the sample becomes zero.
      const std::size_t index = static_cast<std::size_t>(c) * nspc + t;
      const std::uint32_t position =
          index < KR_ACQUISITION_MAX_SAMPLES ? geometry.sample_lsb_positions[index] : 0xFFFFFFFFu;
      Entry entry{Kind::zero, (position / 32u) * 4u, position % 32u, 0,
                  static_cast<std::size_t>(c) * nspc * acqs_per_set + t};
      const std::uint64_t offset = (static_cast<std::uint64_t>(position) / 32u) * 4u;
      // With 16-bit samples, position 40 means offset 4 and shift 8, which fits one word. Position
      // 56 means shift 24, so the sample runs to bit 40 and needs a pair.
      if (offset + 4 <= bytes_per_acq_ && entry.shift + width <= 32u) {
        entry.kind = Kind::word;
      } else if (offset < bytes_per_acq_) {
        // Counts the bytes of the pair that belong to this acquisition. With 6 bytes per
        // acquisition and offset 4, 2 remain and the mask is 0xFFFF; 8 is handled apart because a
        // shift by 64 is undefined.
        const std::uint64_t valid = std::min<std::uint64_t>(bytes_per_acq_ - offset, 8);
        entry.kind = Kind::pair;
        entry.byte_mask = valid == 8 ? ~0ull : (1ull << (8 * valid)) - 1;
      }
      entries_.push_back(entry);
    }
}

void Sample_Unpacker::unpack(const std::uint8_t* bytes, std::uint32_t count, std::int32_t* samples,
                             std::size_t set_base, std::uint32_t first) const {
  // A chunk of acquisitions stays in the first-level cache while every
  // sample position takes its samples from it, so the bytes are read from
  // memory once however many samples an acquisition holds.
  constexpr std::uint32_t chunk_bytes = 16384;
  // Acquisitions of 8 bytes give chunks of 2048. The inner maximum prevents a division by zero,
  // the outer one a chunk of 0, with which the loop would never advance.
  const std::uint32_t chunk = std::max<std::uint32_t>(1, chunk_bytes / std::max<std::uint32_t>(bytes_per_acq_, 1));
  for (std::uint32_t done = 0; done < count; done += chunk)
    unpack_chunk(bytes + std::size_t{done} * bytes_per_acq_, std::min(chunk, count - done), samples, set_base,
                 first + done);
}

void Sample_Unpacker::unpack_chunk(const std::uint8_t* bytes, std::uint32_t count, std::int32_t* samples,
                                   std::size_t set_base, std::uint32_t first) const {
  const std::size_t stride = bytes_per_acq_;
  const std::uint32_t mask = mask_;
  const std::size_t step = samples_per_channel_;
  for (const Entry& entry : entries_) {
    // Successive acquisitions of a channel lie step samples apart within its block, so earlier
    // calls for the same set have filled the places before first.
    std::int32_t* out = samples + set_base + entry.block + static_cast<std::size_t>(first) * step;
    const std::uint8_t* in = bytes + entry.offset;
    const std::uint32_t shift = entry.shift;
    switch (entry.kind) {
    case Kind::word:
      if (stride == 4 && step == 1) {
        // One sample a word, one word an acquisition: a plain run the
        // compiler turns into vector code.
        unpack_words(in, count, out, shift, mask);
        break;
      }
      for (std::uint32_t a = 0; a < count; ++a) {
        std::uint32_t word;
        std::memcpy(&word, in + a * stride, sizeof word);
        out[a * step] = static_cast<std::int32_t>((word >> shift) & mask);
      }
      break;
    case Kind::pair:
      for (std::uint32_t a = 0; a < count; ++a) {
        std::uint64_t pair;
        // Eight bytes are read even when fewer belong to the acquisition, so the input must be
        // readable for up to 7 bytes past the last one.
        std::memcpy(&pair, in + a * stride, sizeof pair);
        // The byte mask is applied before the shift, so bits of the following acquisition cannot
        // enter the sample.
        out[a * step] = static_cast<std::int32_t>(static_cast<std::uint32_t>((pair & entry.byte_mask) >> shift) & mask);
      }
      break;
    case Kind::zero:
      // Zeros are written, not skipped, so old values in a reused buffer do not remain.
      for (std::uint32_t a = 0; a < count; ++a)
        out[a * step] = 0;
      break;
    }
  }
}
