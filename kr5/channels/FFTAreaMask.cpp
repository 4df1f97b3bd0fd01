/*
 * Turns the line positions of areas into marks in a mask with one entry per bin. Marks are set and
 * never cleared here, so overlapping areas merge and earlier marks in the mask survive.
 */
#include "kr5/channels/FFTAreaMask.h"

#include "kr5/core/TMyCodeSiteObject.h"
#include "platform/plot/PlotLimit.h"

#include <algorithm>
#include <cmath>

void MarkAreaBins(const std::vector<TFFTArea*>& areas, int bins, bool frequencyUnits, double binWidth,
                  std::vector<std::uint8_t>& mask, TMyCodeSiteObject* logger) {
  for (const TFFTArea* area : areas) {
    if (area == nullptr || area->Limit == nullptr)
      continue;
    double p1 = area->Limit->Line1Position();
    double p2 = area->Limit->Line2Position();
    // With a bin width of 100 Hz, lines at 250 and 1290 Hz become 2.5 and 12.9, which marks bins 2
    // to 12 inclusive.
    if (frequencyUnits && binWidth > 0.0) {
      p1 /= binWidth;
      p2 /= binWidth;
    }
    // Positions far outside the spectrum are cut before they become ints.
    const double limit = static_cast<double>(bins) + 1.0;
    // Either line may be the lower one. The cut at bins + 1 still lies out of range, so the checks
    // below notice and log it.
    auto lo = static_cast<long long>(std::trunc(std::clamp(std::min(p1, p2), -limit, limit)));
    auto hi = static_cast<long long>(std::trunc(std::clamp(std::max(p1, p2), -limit, limit)));
    if (hi >= bins) {
      if (logger)
        logger->ErrorFmt("HiLimit out of range high: %d", static_cast<int>(hi));
      hi = bins - 1;
    }
    if (lo < 0) {
      if (logger)
        logger->ErrorFmt("LowLimit out of range low: %d", static_cast<int>(lo));
      lo = 0;
    }
    // An area wholly above the spectrum marks nothing: with 100 bins and lines at 150 and 160, lo
    // is 101 and hi is 99.
    for (long long bin = lo; bin <= hi; ++bin)
      mask[static_cast<std::size_t>(bin)] = 1;
  }
}
