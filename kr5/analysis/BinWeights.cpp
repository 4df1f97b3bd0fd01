#include "kr5/analysis/BinWeights.h"

#include <algorithm>

void BinWeights::update(const std::uint8_t* mask, int n) {
  if (n != n_) {
    n_ = n;
    fromMask_ = false;
  }
  if (mask == nullptr || n <= 0) {
    fromMask_ = false;
    setAllOnes();
    return;
  }
  const int covered = n / 2;
  if (fromMask_ && std::equal(mask, mask + covered, mask_.begin()))
    return;
  mask_.assign(mask, mask + covered);
  fromMask_ = true;
  // The last one-sided bin weighs as its neighbour, so the mask's own bytes
  // tell whether every weight is 1.
  if (std::all_of(mask, mask + covered, [this](std::uint8_t b) { return weight(b) == 1.0; })) {
    setAllOnes();
    return;
  }
  values_.resize(covered + 1);
  for (int k = 0; k < covered; ++k)
    values_[k] = weight(mask[k]);
  values_[covered] = values_[covered - 1];
  allOnes_ = false;
}

const std::vector<double>& BinWeights::values() const {
  const std::size_t bins = n_ > 0 ? n_ / 2 + 1 : 0;
  if (allOnes_ && values_.size() != bins)
    values_.assign(bins, 1.0);
  return values_;
}

void BinWeights::setAllOnes() {
  std::vector<double>().swap(values_);
  allOnes_ = true;
}
