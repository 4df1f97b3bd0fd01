#pragma once

#include "platform/dataflow/SharedValues.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace kr {

// Evenly spaced X values (sample numbers, codes, a spectrum's bins or
// frequencies): value i is First + i * Step, worked out the same way
// wherever it is read, so it is the same double everywhere.
struct EvenSteps {
  double First = 0.0;
  double Step = 1.0;
  double At(std::size_t index) const { return First + static_cast<double>(index) * Step; }
  bool operator==(const EvenSteps&) const = default;
};

// count values of steps from the offset-th on: what a part of an even run
// reads, each value still worked out from the run's own first value.
struct EvenRun {
  EvenSteps Steps;
  std::size_t Offset = 0;
  std::size_t Count = 0;
  std::size_t size() const { return Count; }
  double operator[](std::size_t index) const { return Steps.At(Offset + index); }
};

// A trace's X values as a reader takes them, held by someone else: an
// array's, or an even run's that no array holds.
class XSpan {
public:
  XSpan() = default;
  XSpan(std::span<const double> values) : values_(values) {}
  XSpan(const std::vector<double>& values) : values_(std::span<const double>(values)) {}
  XSpan(EvenRun run) : values_(run) {}

  std::size_t size() const {
    return std::visit([](const auto& values) { return values.size(); }, values_);
  }
  bool empty() const { return size() == 0; }
  double operator[](std::size_t index) const {
    const auto* array = std::get_if<std::span<const double>>(&values_);
    return array ? (*array)[index] : std::get<EvenRun>(values_)[index];
  }
  double front() const { return (*this)[0]; }
  double back() const { return (*this)[size() - 1]; }
  XSpan subspan(std::size_t from, std::size_t count) const;
  XSpan first(std::size_t count) const { return subspan(0, count); }
  // Index of the first value not below x, and of the first one above it,
  // from from on; the values ascend.
  std::size_t LowerBound(double x, std::size_t from = 0) const;
  std::size_t UpperBound(double x, std::size_t from = 0) const;
  // read(values) with what holds them: a std::span<const double> or an
  // EvenRun, both read by size() and operator[]. A pass over many values
  // asks once rather than at every value.
  template <typename Read> decltype(auto) Visit(Read&& read) const { return std::visit(read, values_); }

private:
  std::variant<std::span<const double>, EvenRun> values_;
};

// A trace's X values: an array shared as SharedValues are, or an even run
// held as its first value and step, which takes no memory however long the
// trace (a million-point spectrum's frequencies would take 4 MB). Reads as an
// array does; writing makes the array first.
class XValues {
public:
  XValues() = default;
  XValues(SharedValues values) : values_(std::move(values)) {}
  XValues(std::vector<double> values) : values_(std::move(values)) {}
  XValues(std::initializer_list<double> values) : values_(values) {}
  static XValues Even(std::size_t count, EvenSteps steps);

  std::size_t size() const { return steps_ ? count_ : values_.size(); }
  bool empty() const { return size() == 0; }
  double operator[](std::size_t index) const { return steps_ ? steps_->At(index) : values_[index]; }
  double front() const { return (*this)[0]; }
  double back() const { return (*this)[size() - 1]; }
  operator XSpan() const;
  // The steps of an even run; none for an array.
  const std::optional<EvenSteps>& Steps() const { return steps_; }

  // Its own array to write, made from an even run or copied from a shared
  // array first.
  std::vector<double>& Writable();
  void push_back(double value) { Writable().push_back(value); }
  void clear();
  void swap(XValues& other) noexcept;

  // True when this and other hold the very same values without a copy: one
  // array, or the same run.
  bool SharesWith(const XValues& other) const;

  friend bool operator==(const XValues& a, const XValues& b);
  friend bool operator==(const XValues& a, const std::vector<double>& b);

private:
  SharedValues values_;
  std::optional<EvenSteps> steps_;
  std::size_t count_ = 0;
};

} // namespace kr
