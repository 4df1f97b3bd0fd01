#include "platform/plot/AxisPixelMap.h"

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <optional>

using namespace kr;

namespace {

// Off the plot's thread, points are placed by the map: it must put every
// coordinate on the very pixel position the axis does, to the last bit, on
// both axes, either way round, inside and outside the range shown; a
// logarithmic axis has no map.
TEST(AxisPixelMap, PlacesEveryCoordinateWhereTheAxisDoes) {
  QCustomPlot plot;
  plot.resize(637, 411);
  plot.replot(); // lays the axis rect out
  struct Case {
    const char* what;
    QCPAxis* axis;
    double lower, upper;
    bool reversed;
  };
  const Case cases[] = {
      {"X", plot.xAxis, 0.0, 1'048'575.0, false},
      {"X reversed", plot.xAxis, -3.25, 1e-3, true},
      {"Y in dB", plot.yAxis, -187.3, 12.9, false},
      {"Y reversed", plot.yAxis, 1e-9, 7e-9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.axis->setRangeReversed(c.reversed);
    c.axis->setRange(c.lower, c.upper);
    const std::optional<AxisPixelMap> map = AxisPixelMap::Of(*c.axis);
    ASSERT_TRUE(map.has_value());
    const double span = c.upper - c.lower;
    for (int i = -300; i <= 1300; ++i) {
      const double value = c.lower + span * (i / 1000.0) + span * 1e-7 * (i % 7);
      EXPECT_EQ(map->ToPixel(value), c.axis->coordToPixel(value)) << value;
    }
  }
  plot.yAxis->setScaleType(QCPAxis::stLogarithmic);
  plot.yAxis->setRange(1.0, 1000.0);
  EXPECT_FALSE(AxisPixelMap::Of(*plot.yAxis).has_value());
}

} // namespace
