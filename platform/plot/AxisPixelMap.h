#pragma once

#include <optional>

class QCPAxis;

namespace kr {

// Where a linear axis puts a coordinate in pixels, taken from the axis on the
// thread that owns it so that another thread can place points as the axis
// would: the same numbers in the same arithmetic as the axis' own
// conversion, so the pixels come out the same to the last bit.
class AxisPixelMap {
public:
  // The map of axis, when it is linear and laid out and the map gives what
  // the axis gives; none otherwise.
  static std::optional<AxisPixelMap> Of(const QCPAxis& axis);

  double ToPixel(double value) const;
  bool Vertical() const { return vertical_; }
  bool operator==(const AxisPixelMap&) const = default;

private:
  bool vertical_ = false;
  bool reversed_ = false;
  double lower_ = 0.0;
  double upper_ = 0.0;
  // Left and width along a horizontal axis, bottom and height along a
  // vertical one.
  int start_ = 0;
  int extent_ = 0;
};

} // namespace kr
