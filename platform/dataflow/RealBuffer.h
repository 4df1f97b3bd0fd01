#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace kr {

class SharedValues;

// A block of samples (doubles) that is shared, not copied, as it passes from
// stage to stage. Writing goes through a writable view, which first gives
// this buffer its own copy when the values are shared with another buffer,
// so a stage never changes the block another stage still reads.
class RealBuffer {
public:
  RealBuffer() = default;
  explicit RealBuffer(std::size_t size);
  explicit RealBuffer(std::vector<double> values);
  RealBuffer(const double* values, std::size_t count);
  // Shares the array's values, as copies of one buffer share them.
  explicit RealBuffer(const SharedValues& values);

  std::size_t Size() const { return values_ ? values_->size() : 0; }
  bool Empty() const { return Size() == 0; }
  std::span<const double> Values() const;
  const double* Data() const { return Values().data(); }
  double operator[](std::size_t index) const { return (*values_)[index]; }

  // Its own values to write, copied first when they are shared.
  std::span<double> Writable();
  // Sets the size (new values are 0.0), keeping the values that fit.
  void Resize(std::size_t size);
  // Replaces the values.
  void Assign(std::span<const double> values);
  // True when this buffer and other hold the very same values (no copy).
  bool SharesWith(const RealBuffer& other) const { return values_ && values_ == other.values_; }
  // True when another buffer holds these values too, so writing copies them.
  bool Shared() const { return values_.use_count() > 1; }

private:
  friend class SharedValues;
  std::shared_ptr<std::vector<double>> values_;
};

} // namespace kr
