#include "kr5/analysis/BinWeights.h"

#include <algorithm>
#include <cstring>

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
  if (fromMask_ && sameMask(mask, covered))
    return;
  // A mask of one byte throughout, as a channel's is while no area marks a
  // bin, is kept as that byte: the next block's is then checked against it
  // in one read of the mask alone.
  uniform_ = covered > 0 && oneByte(mask, covered) ? mask[0] : -1;
  if (uniform_ >= 0)
    std::vector<std::uint8_t>().swap(mask_);
  else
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

// Every byte equals the one after it: one compare of the mask with itself
// shifted by a byte.
bool BinWeights::oneByte(const std::uint8_t* mask, int count) {
  return count <= 1 || std::memcmp(mask, mask + 1, static_cast<std::size_t>(count - 1)) == 0;
}

bool BinWeights::sameMask(const std::uint8_t* mask, int covered) const {
  if (uniform_ >= 0)
    return mask[0] == uniform_ && oneByte(mask, covered);
  return std::equal(mask, mask + covered, mask_.begin());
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
