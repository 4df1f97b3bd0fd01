/*
 * Averages magnitude spectra as root mean squares, so powers are averaged rather than amplitudes.
 * The true average keeps its spectra in a ring of slots and is summed afresh on each call, while
 * the fast one updates the stored average in place. Both divide by AveragesTaken, which grows with
 * each spectrum until it reaches AverageCount.
 */
#include "kr5/analysis/TAveragedDFTResults.h"

#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTFunctions.h"

#include <algorithm>
#include <cmath>

TFFT::TAveragedDFTResults::TAveragedDFTResults(int type, int count, int n)
    : DataPoints(n), AverageCount(count), AverageType(type), AverageMagnitude(n > 0 ? n / 2 + 1 : 0) {
  Log.Enter("TAveragedDFTResults constructor");
  if (AverageType == atTrueAverage)
    History.assign(std::max(AverageCount, 0), std::vector<double>(AverageMagnitude.size()));
  clearAverage();
  Log.Exit("TAveragedDFTResults constructor");
}

TFFT::TAveragedDFTResults::~TAveragedDFTResults() {
  Log.Enter("TAveragedDFTResults destructor");
  Log.Exit("TAveragedDFTResults destructor");
}

void TFFT::TAveragedDFTResults::clearAverage() {
  Log.Enter("clearAverage");
  AveragesTaken = 0;
  std::fill(AverageMagnitude.begin(), AverageMagnitude.end(), 0.0);
  if (AverageType == atTrueAverage) {
    // The slots must be zeroed as well, because addToAverage sums all of them, filled or not.
    for (auto& slot : History)
      std::fill(slot.begin(), slot.end(), 0.0);
    NextSlot = 0;
  }
  Log.Exit("clearAverage");
}

void TFFT::TAveragedDFTResults::addToAverage(const double* magnitude) {
  Log.Enter("addToAverage");
  // With a count of 4 this runs 1, 2, 3, 4, 4, so the divisor is right while the average is still
  // filling.
  AveragesTaken = kr_clamp(AveragesTaken + 1, 0, AverageCount);
  const double m = AveragesTaken;
  const int n = static_cast<int>(AverageMagnitude.size());
  if (AverageType == atTrueAverage) {
    // Without slots there is nothing to write to, and the modulo below would divide by zero.
    if (AverageCount < 1) {
      Log.Exit("addToAverage");
      return;
    }
    // Once the ring is full, this overwrites the oldest spectrum.
    std::copy(magnitude, magnitude + n, History[NextSlot].begin());
    std::fill(AverageMagnitude.begin(), AverageMagnitude.end(), 0.0);
    for (const auto& slot : History)
      for (int i = 0; i < n; ++i)
        AverageMagnitude[i] += slot[i] * slot[i];
    for (int i = 0; i < n; ++i)
      AverageMagnitude[i] = std::sqrt(AverageMagnitude[i] * (1.0 / m));
    NextSlot = (NextSlot + 1) % AverageCount;
  } else if (AverageType == atFastAverage) {
    if (AverageCount < 1) {
      Log.Exit("addToAverage");
      return;
    }
    for (int i = 0; i < n; ++i) {
      const double a = AverageMagnitude[i];
      // With m = 2, an average of 1 and a new value of 7 give sqrt((1 + 49) / 2) = 5. Once m stops
      // growing, old spectra fade by (m - 1) / m a call instead of dropping out.
      AverageMagnitude[i] = std::sqrt((a * a * (m - 1.0) + magnitude[i] * magnitude[i]) * (1.0 / m));
    }
  } else {
    throw FFTException("addToBuffer: Invalid Averaging Type");
  }
  Log.Exit("addToAverage");
}
