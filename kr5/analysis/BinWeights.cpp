#include "kr5/analysis/BinWeights.h"

#include <algorithm>

void BinWeights::update(const std::uint8_t* mask, int n) {
  const bool sameLength = n == n_;
  if (!sameLength) {
    n_ = n;
    values_.assign(n > 0 ? n / 2 + 1 : 0, 1.0);
    fromMask_ = false;
    allOnes_ = true;
  }
  if (mask == nullptr || n <= 0) {
    if (!allOnes_)
      std::fill(values_.begin(), values_.end(), 1.0);
    fromMask_ = false;
    allOnes_ = true;
    return;
  }
  const int covered = n / 2;
  if (fromMask_ && std::equal(mask, mask + covered, mask_.begin()))
    return;
  mask_.assign(mask, mask + covered);
  fromMask_ = true;
  bool ones = true;
  for (int k = 0; k < covered; ++k) {
    const double w = mask[k] == 1 ? marked_ : unmarked_;
    values_[k] = w;
    ones = ones && w == 1.0;
  }
  values_[covered] = covered > 0 ? values_[covered - 1] : 1.0;
  allOnes_ = ones && values_[covered] == 1.0;
}
