#pragma once

#include "krdll/api/krdll_private_types.h"

#include <cstdint>
#include <vector>

// Turns the bytes of a capture into samples. An acquisition is
// num_bytes_per_acq bytes, read as little-endian 32-bit words; sample t of
// channel c starts at bit sample_lsb_positions[c * nspc + t] of those words
// (crossing into the next word when it does not start on a word boundary)
// and keeps the bits of the sample mask. Samples go channel by channel:
// block c holds nspc x nacq samples in acquisition order. Bits beyond the
// acquisition read as zero; nothing is read outside the given bytes.
class Sample_Unpacker {
public:
  // The byte buffer handed to unpack() must hold padding() bytes after the
  // acquisitions (their content does not matter).
  static constexpr std::size_t padding = 8;

  // nacq: the acquisitions of one set, which sets the channel block size.
  Sample_Unpacker(const Kr_Priv_Cap_Config& geometry, std::uint32_t sample_mask, std::uint32_t acqs_per_set);

  // Unpacks count acquisitions from bytes into samples, the first of them
  // being acquisition first of the set that starts at set_base.
  void unpack(const std::uint8_t* bytes, std::uint32_t count, std::int32_t* samples, std::size_t set_base,
              std::uint32_t first) const;

  // sample_mask of a configuration's bit size.
  static std::uint32_t mask_for(std::uint32_t bit_size);

private:
  enum class Kind { zero, word, pair };
  // How one sample of an acquisition is found: the byte offset of its first
  // word in the acquisition, the shift, and for a sample that may take bits
  // of the next word the mask of the acquisition's bytes among the eight
  // read.
  struct Entry {
    Kind kind;
    std::uint32_t offset;
    std::uint32_t shift;
    std::uint64_t byte_mask;
    std::size_t block; // first output index of the sample's channel and position t
  };

  void unpack_chunk(const std::uint8_t* bytes, std::uint32_t count, std::int32_t* samples, std::size_t set_base,
                    std::uint32_t first) const;

  std::vector<Entry> entries_;
  std::uint32_t bytes_per_acq_;
  std::uint32_t samples_per_channel_;
  std::uint32_t mask_;
};
