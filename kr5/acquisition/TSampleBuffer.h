#pragma once

#include "krdll/api/krdll_defs.h"

#include <cstdint>

// The length of the block a capture reads: 32-bit codes, TransferSize
// samples for each of the channels acquired together. The read thread reads
// them into the block of real values it hands over, so no buffer of codes is
// made here. The length is worked out in 64 bits and must fit what the board
// library's read takes (a 32-bit count of samples) and a signed 32-bit
// count, so a request that would overflow is refused instead of making a
// short block.
struct TSampleBuffer {
  static constexpr std::int64_t MaxLength = INT32_MAX;

  static std::int64_t LengthFor(KrWord transferSize, int acquiredChannels) {
    return static_cast<std::int64_t>(transferSize) * static_cast<std::int64_t>(acquiredChannels);
  }

  // True when a capture of length samples can be read: at least one, at
  // most MaxLength.
  static bool Readable(std::int64_t length) { return length >= 1 && length <= MaxLength; }
};
