#include "platform/dataflow/RealBuffer.h"

#include "platform/dataflow/SharedValues.h"

#include <algorithm>

namespace kr {

RealBuffer::RealBuffer(std::size_t size) : values_(std::make_shared<std::vector<double>>(size, 0.0)) {}

RealBuffer::RealBuffer(std::vector<double> values)
    : values_(std::make_shared<std::vector<double>>(std::move(values))) {}

RealBuffer::RealBuffer(const double* values, std::size_t count)
    : values_(std::make_shared<std::vector<double>>(values, values + count)) {}

RealBuffer::RealBuffer(const SharedValues& values) : values_(values.values_) {}

std::span<const double> RealBuffer::Values() const {
  if (!values_)
    return {};
  return {values_->data(), values_->size()};
}

std::span<double> RealBuffer::Writable() {
  if (!values_)
    values_ = std::make_shared<std::vector<double>>();
  else if (values_.use_count() > 1)
    values_ = std::make_shared<std::vector<double>>(*values_);
  return {values_->data(), values_->size()};
}

void RealBuffer::Resize(std::size_t size) {
  if (values_ && values_.use_count() == 1) {
    values_->resize(size, 0.0);
    return;
  }
  // A shared block is not copied whole first: a stage that shrinks the block
  // it was handed (a spectrum of n/2 + 1 points from n samples) would copy
  // all n values and then keep their memory.
  const std::span<const double> kept = Values().first(std::min(size, Size()));
  auto own = std::make_shared<std::vector<double>>(size, 0.0);
  std::copy(kept.begin(), kept.end(), own->begin());
  values_ = std::move(own);
}

void RealBuffer::Assign(std::span<const double> values) {
  values_ = std::make_shared<std::vector<double>>(values.begin(), values.end());
}

} // namespace kr
