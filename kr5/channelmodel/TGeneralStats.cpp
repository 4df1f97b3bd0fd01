/*
 * Finds a block's extremes in one pass; MeanCode is their midpoint and not an average, so samples
 * 0, 0 and 10 give 5.
 */
#include "kr5/channelmodel/TGeneralStats.h"

TGeneralStats GeneralStatsOf(std::span<const double> samples) {
  TGeneralStats stats;
  for (const double v : samples) {
    if (v > stats.HighestCode)
      stats.HighestCode = v;
    if (v < stats.LowestCode)
      stats.LowestCode = v;
  }
  stats.MeanCode = (stats.LowestCode + stats.HighestCode) * 0.5;
  return stats;
}
