#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The bin masks of one analysis: one byte per bin 0 … N/2−1 (see
// TFFT::Calculate), 1 where an exclusion area covers the bin, and 1 where the
// bin is kept by the inclusion areas; AnyBin false when no bin is left to
// analyse. No masks (both null) leave no bin out. Shared, never written once
// made: every job asked while the areas and the spectrum stay as they are
// reads the same masks, on any thread.
struct TBinMasks {
  std::shared_ptr<const std::vector<std::uint8_t>> Exclusion;
  std::shared_ptr<const std::vector<std::uint8_t>> Inclusion;
  bool AnyBin = true;
};

// Where a channel model takes the FFT bins it leaves out of, and keeps in,
// an analysis: the channel's FFT areas, which live on the plot. A model
// without one analyses every bin.
class TBinMaskSource {
public:
  virtual ~TBinMaskSource() = default;

  // The masks for a spectrum of bins bins of binWidth Hz, made again only
  // when the areas, their settings or the spectrum changed since the last.
  virtual TBinMasks Masks(int bins, double binWidth) const = 0;
};
