#pragma once

#include <span>

// The codes of a block as the time-domain readouts show them.
struct TGeneralStats {
  double LowestCode = 1e9;
  double HighestCode = -1e9;
  double MeanCode = 0.0;
};

// Lowest and highest value of the block and the midpoint of the two; an
// empty block leaves 1e9, -1e9 and a midpoint of 0.
TGeneralStats GeneralStatsOf(std::span<const double> samples);
