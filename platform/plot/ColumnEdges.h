#pragma once

#include <cstddef>
#include <vector>

class QCPAxis;

namespace kr {

// The edges of the pixel columns a key axis shows between two keys, in
// ascending X. Taken from the axis on the thread that owns it, they let a
// trace be reduced to pixel columns on another thread, which must not touch
// the axis.
class ColumnEdges {
public:
  ColumnEdges() = default;
  // The edges of the columns from the one that holds firstKey to the one
  // that holds lastKey, clipped to the axis' visible columns and one beyond
  // each side, so a key far outside costs nothing.
  static ColumnEdges Of(const QCPAxis& axis, double firstKey, double lastKey);

  // The first X beyond the pixel column that holds key, as the axis maps it;
  // beyond the last edge, infinity.
  double End(double key) const;
  std::size_t Count() const { return edges_.size(); }

private:
  std::vector<double> edges_;
};

} // namespace kr
