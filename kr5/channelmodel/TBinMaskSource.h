#pragma once

#include <cstdint>
#include <vector>

// Where a channel model takes the FFT bins it leaves out of, and keeps in,
// an analysis: the channel's FFT areas, which live on the plot. A model
// without one analyses every bin.
class TBinMaskSource {
public:
  virtual ~TBinMaskSource() = default;

  // Fills mask with bins entries, 1 for each bin an exclusion area covers.
  virtual void UpdateExclusionMask(int bins, double binWidth, std::vector<std::uint8_t>& mask) const = 0;
  // Fills mask with bins entries, 1 for each bin to analyse: every bin when
  // there is no inclusion area, else those the areas cover.
  virtual void UpdateInclusionMask(int bins, double binWidth, std::vector<std::uint8_t>& mask) const = 0;
};
