/*
 * Gives readers one view over values kept either as an array or as a formula, and searches, slices
 * and compares through that view. Equality therefore goes by value whichever form each side has,
 * while sharing goes by form. A write first turns a formula into an array, and from then on the
 * values are read from it.
 */
#include "platform/dataflow/XValues.h"

#include <algorithm>
#include <utility>

namespace kr {

namespace {

// Index of the first value, from from on, for which beyond(value) holds;
// the values are in order, so it holds for every one after it too.
template <typename Beyond> std::size_t firstBeyond(const XSpan& values, std::size_t from, const Beyond& beyond) {
  // A start past the end is clamped, so the search then returns size(). For 0, 2, 4, 6 and x = 4,
  // LowerBound gives 2 and UpperBound 3.
  std::size_t low = std::min(from, values.size());
  std::size_t high = values.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (beyond(values[middle]))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

bool sameValues(const XSpan& a, const XSpan& b) {
  if (a.size() != b.size())
    return false;
  // A NaN equals nothing, so a list holding one differs even from itself.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i]))
      return false;
  return true;
}

} // namespace

// Neither form checks the range: from + count must not exceed size().
XSpan XSpan::subspan(std::size_t from, std::size_t count) const {
  if (const auto* array = std::get_if<std::span<const double>>(&values_))
    return array->subspan(from, count);
  const EvenRun& run = std::get<EvenRun>(values_);
  return EvenRun{run.Steps, run.Offset + from, count};
}

std::size_t XSpan::LowerBound(double x, std::size_t from) const {
  return firstBeyond(*this, from, [x](double value) { return !(value < x); });
}

std::size_t XSpan::UpperBound(double x, std::size_t from) const {
  return firstBeyond(*this, from, [x](double value) { return x < value; });
}

XValues XValues::Even(std::size_t count, EvenSteps steps) {
  XValues values;
  // values_ stays empty; count_ has a meaning only while steps_ is set.
  values.steps_ = steps;
  values.count_ = count;
  return values;
}

XValues::operator XSpan() const {
  if (steps_)
    return EvenRun{*steps_, 0, count_};
  // This view borrows the array and must not outlive it, whereas a run's view carries its own copy
  // of the steps.
  return std::span<const double>(values_.data(), values_.size());
}

std::vector<double>& XValues::Writable() {
  if (steps_) {
    std::vector<double> made(count_);
    for (std::size_t i = 0; i < count_; ++i)
      made[i] = steps_->At(i);
    // The run is dropped only once the array is in place, as At() reads it until then and a failed
    // allocation must leave it whole.
    values_ = SharedValues(std::move(made));
    steps_.reset();
    count_ = 0;
  }
  return values_.Writable();
}

void XValues::clear() {
  values_.clear();
  steps_.reset();
  count_ = 0;
}

void XValues::swap(XValues& other) noexcept {
  values_.swap(other.values_);
  std::swap(steps_, other.steps_);
  std::swap(count_, other.count_);
}

bool XValues::SharesWith(const XValues& other) const {
  // An array and a run compare unequal here, even when their values match.
  if (steps_ || other.steps_)
    return steps_ == other.steps_ && count_ == other.count_;
  return values_.SharesWith(other.values_);
}

bool operator==(const XValues& a, const XValues& b) { return sameValues(a, b); }

bool operator==(const XValues& a, const std::vector<double>& b) { return sameValues(a, b); }

} // namespace kr
