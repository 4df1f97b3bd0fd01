#pragma once

#include "krdll/api/krdll_defs.h"

#include <cstdint>
#include <memory>

// The block a capture reads into: 32-bit codes, TransferSize samples for
// each of the channels acquired together. Its length is worked out in 64
// bits and must fit what the board library's read takes (a 32-bit count of
// samples) and a signed 32-bit count, so a request that would overflow is
// refused instead of making a short buffer.
struct TSampleBuffer {
  static constexpr std::int64_t MaxLength = INT32_MAX;

  static std::int64_t LengthFor(KrWord transferSize, int acquiredChannels) {
    return static_cast<std::int64_t>(transferSize) * static_cast<std::int64_t>(acquiredChannels);
  }

  // A buffer of length samples, its contents undefined; empty (Data null)
  // when the length is not between 1 and MaxLength or the memory is not
  // there.
  static TSampleBuffer Allocate(std::int64_t length);

  std::unique_ptr<std::int32_t[]> Data;
  std::int64_t Length = 0;
};
