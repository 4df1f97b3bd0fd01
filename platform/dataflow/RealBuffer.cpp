#include "platform/dataflow/RealBuffer.h"

namespace kr {

RealBuffer::RealBuffer(std::size_t size) : values_(std::make_shared<std::vector<double>>(size, 0.0)) {}

RealBuffer::RealBuffer(std::vector<double> values)
    : values_(std::make_shared<std::vector<double>>(std::move(values))) {}

RealBuffer::RealBuffer(const double* values, std::size_t count)
    : values_(std::make_shared<std::vector<double>>(values, values + count)) {}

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
  Writable();
  values_->resize(size, 0.0);
}

void RealBuffer::Assign(std::span<const double> values) {
  values_ = std::make_shared<std::vector<double>>(values.begin(), values.end());
}

} // namespace kr
