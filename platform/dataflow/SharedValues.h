#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace kr {

class RealBuffer;

// An array of doubles that its copies share instead of copying: a trace of a
// million points is held once by its model and by the plot that draws it.
// It reads as a const std::vector<double> does. Writing goes through
// Writable(), which first gives this holder its own copy when another one
// shares the values, so a holder never sees its values change under it; the
// members that replace the values (assign, resize, clear) give a shared
// array a new vector instead of copying what they would overwrite.
//
// There is no writable element access and no conversion to a writable
// vector: a non-const array handed to a reader would take that conversion
// and copy itself every time.
//
// Holders on different threads hand the values over through a queue or a
// lock, which orders what one did with them before the other writes them:
// the count of holders alone orders nothing.
class SharedValues {
public:
  using value_type = double;
  using size_type = std::size_t;
  using const_iterator = std::vector<double>::const_iterator;
  using iterator = const_iterator;

  SharedValues() = default;
  SharedValues(std::vector<double> values);
  SharedValues(std::initializer_list<double> values) : SharedValues(std::vector<double>(values)) {}
  // Shares the block's values: a block kept as a trace is not copied.
  explicit SharedValues(const RealBuffer& block);

  std::size_t size() const { return values().size(); }
  bool empty() const { return values().empty(); }
  const double& operator[](std::size_t index) const { return values()[index]; }
  const double* data() const { return values().data(); }
  const_iterator begin() const { return values().begin(); }
  const_iterator end() const { return values().end(); }
  const double& front() const { return values().front(); }
  const double& back() const { return values().back(); }
  operator const std::vector<double>&() const { return values(); }

  // Its own values to write, copied first when they are shared.
  std::vector<double>& Writable();
  void assign(std::size_t count, double value);
  template <std::input_iterator Iterator> void assign(Iterator first, Iterator last) {
    replaceable().assign(first, last);
  }
  // Keeps the values that fit; new ones are value.
  void resize(std::size_t count, double value = 0.0);
  void clear();
  void push_back(double value) { Writable().push_back(value); }
  void swap(SharedValues& other) noexcept { values_.swap(other.values_); }
  friend void swap(SharedValues& a, SharedValues& b) noexcept { a.swap(b); }

  // Empties this array and gives up its vector for the taker to fill anew:
  // the vector itself when nobody else holds it (its memory is reused), else
  // an empty one.
  std::vector<double> Release();

  // The values for another holder that only reads them; null when there are
  // none. Writing here afterwards leaves them as they are.
  std::shared_ptr<const std::vector<double>> Share() const { return values_; }
  // True when this array and other hold the very same values (no copy).
  bool SharesWith(const SharedValues& other) const { return values_ && values_ == other.values_; }

  friend bool operator==(const SharedValues& a, const SharedValues& b) { return a.values() == b.values(); }
  friend bool operator==(const SharedValues& a, const std::vector<double>& b) { return a.values() == b; }

private:
  friend class RealBuffer;
  const std::vector<double>& values() const;
  // True when this holder has values and nobody else holds them.
  bool own() const;
  // A vector to put new values in: its own one when nobody shares it (its
  // memory is reused), else a new one.
  std::vector<double>& replaceable();

  std::shared_ptr<std::vector<double>> values_;
};

} // namespace kr
