/*
 * Implements a copy-on-write array of doubles over a vector that a RealBuffer can hold too.
 * Methods that change the values first ask own() whether this is the sole holder. If so, they work
 * on the vector in place; otherwise values_ lets go of it and the other holders keep it untouched.
 */
#include "platform/dataflow/SharedValues.h"

#include "platform/dataflow/RealBuffer.h"

#include <algorithm>
#include <utility>

namespace kr {

SharedValues::SharedValues(std::vector<double> values)
    : values_(std::make_shared<std::vector<double>>(std::move(values))) {}

SharedValues::SharedValues(const RealBuffer& block) : values_(block.values_) {}

const std::vector<double>& SharedValues::values() const {
  // Stands in for a null values_, so readers get a valid empty vector without an allocation per
  // array.
  static const std::vector<double> none;
  return values_ ? *values_ : none;
}

bool SharedValues::own() const { return values_ && values_.use_count() == 1; }

std::vector<double>& SharedValues::replaceable() {
  if (!own())
    values_ = std::make_shared<std::vector<double>>();
  return *values_;
}

std::vector<double>& SharedValues::Writable() {
  if (!values_)
    values_ = std::make_shared<std::vector<double>>();
  else if (!own())
    values_ = std::make_shared<std::vector<double>>(*values_);
  return *values_;
}

void SharedValues::assign(std::size_t count, double value) { replaceable().assign(count, value); }

void SharedValues::resize(std::size_t count, double value) {
  if (own()) {
    values_->resize(count, value);
    return;
  }
  // Only the values that stay are copied out of a shared array.
  const std::vector<double>& old = values();
  // Filled completely before values_ is replaced, since old refers to the vector that values_
  // still holds.
  auto fresh = std::make_shared<std::vector<double>>();
  fresh->reserve(count);
  fresh->assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(std::min(count, old.size())));
  fresh->resize(count, value);
  values_ = std::move(fresh);
}

std::vector<double> SharedValues::Release() {
  std::vector<double> released;
  // Swapping hands over the memory too, spare capacity included.
  if (own())
    released.swap(*values_);
  values_.reset();
  return released;
}

void SharedValues::clear() {
  if (own())
    values_->clear();
  else
    values_.reset();
}

} // namespace kr
