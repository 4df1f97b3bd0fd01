/*
 * Checks the readout at the plot cursor step by step: finding the data point near a position,
 * choosing one when several share a pixel, turning it into text for each plot type, and placing
 * the text box. PickCursorPoint returns false when there is no point to show and otherwise fills
 * in the pick that the text is made from. The test data has x equal to the index, so an expected
 * bin can be read off directly.
 */
#include "kr5/plot/CursorReadout.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

std::vector<double> Steps(int n) {
  std::vector<double> x(static_cast<std::size_t>(n));
  std::iota(x.begin(), x.end(), 0.0);
  return x;
}

TEST(CursorReadout, FindsThePointWithinHalfAStep) {
  const std::vector<double> x = Steps(100);
  // A step of 1 gives each point a reach of 0.5: 41.4 belongs to 41 and 41.6 to 42. Exactly half a
  // step before the first point still counts, while 99.6 is 0.6 past the last one.
  EXPECT_EQ(FindDataPointIndex(x, 1.0, 41.4), 41);
  EXPECT_EQ(FindDataPointIndex(x, 1.0, 41.6), 42);
  EXPECT_EQ(FindDataPointIndex(x, 1.0, -0.5), 0);
  EXPECT_EQ(FindDataPointIndex(x, 1.0, 99.6), -1);
  EXPECT_EQ(FindDataPointIndex(x, 1.0, -0.6), -1);
  EXPECT_EQ(FindDataPointIndex({}, 1.0, 0.0), -1);
}

TEST(CursorReadout, SeveralPointsInAPixelShowTheLargestAboveTheMeanAndTheSmallestBelow) {
  struct Case {
    const char* name;
    double base;
    bool above;
    double value;
    double bin;
  };
  // Eight points per pixel around point 50: points 46 .. 54 are scanned.
  const Case cases[] = {
      {"above the mean", 0.0, true, 54.0, 54},
      {"below the mean", 0.0, false, 46.0, 46},
      {"codes above 10000, below the mean", 20000.0, false, 20046.0, 46},
      {"levels below -10000, above the mean", -30000.0, true, -29946.0, 54},
  };
  const std::vector<double> x = Steps(200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> y(x.size());
    for (std::size_t i = 0; i < y.size(); ++i)
      y[i] = c.base + static_cast<double>(i);
    y[40] = c.base + 1e6; // outside the scanned points
    CursorPick pick;
    ASSERT_TRUE(PickCursorPoint({x, y}, 50.0, 42.0, 58.0, c.above, pick));
    EXPECT_EQ(pick.Value, c.value);
    EXPECT_EQ(pick.Bin, c.bin);
  }
}

// A spectrum's magnitudes read as their levels: the point picked and its
// value are those of the levels themselves, zoomed in and out, above and
// below the mean, also where neighbouring magnitudes share a level.
TEST(CursorReadout, ASpectrumsMagnitudesReadAsTheLevelsOfTheirBins) {
  const kr::LevelScale levels{1e-12, 20.0 / std::log(10.0), true};
  const std::vector<double> x = Steps(200);
  std::vector<double> magnitudes(x.size()), shown(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    magnitudes[i] = std::abs(std::sin(0.7 * static_cast<double>(i))) * 1e-3;
    // A next magnitude a unit in the last place up shares the level.
    if (i % 10 == 5)
      magnitudes[i] = std::nextafter(magnitudes[i - 1], 1.0);
    shown[i] = kr::spectrumLevel(magnitudes[i], levels);
  }
  const struct {
    double at, left, right;
  } views[] = {{50.0, 42.0, 58.0}, {55.0, 54.0, 56.0}, {3.1, 2.9, 3.3}, {120.0, 100.0, 140.0}};
  for (const auto& v : views)
    for (const bool above : {false, true}) {
      CursorPick fromMagnitudes, fromLevels;
      ASSERT_TRUE(PickCursorPoint({x, magnitudes, true, 10.0, levels}, v.at, v.left, v.right, above, fromMagnitudes));
      ASSERT_TRUE(PickCursorPoint({x, shown, true, 10.0}, v.at, v.left, v.right, above, fromLevels));
      EXPECT_EQ(fromMagnitudes.Value, fromLevels.Value) << v.at << " " << above;
      EXPECT_EQ(fromMagnitudes.Bin, fromLevels.Bin) << v.at << " " << above;
      EXPECT_EQ(fromMagnitudes.Frequency, fromLevels.Frequency) << v.at << " " << above;
    }
}

TEST(CursorReadout, ZoomedInShowsThePointItselfAndOffThePointsNothing) {
  const std::vector<double> x = Steps(10);
  const std::vector<double> y{5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  CursorPick pick;
  ASSERT_TRUE(PickCursorPoint({x, y, true, 10.0}, 3.1, 2.9, 3.3, true, pick));
  EXPECT_EQ(pick.Value, 8.0);
  EXPECT_EQ(pick.Bin, 3.0);
  // Bin 3 at a width of 10 per bin.
  EXPECT_EQ(pick.Frequency, 30.0);
  EXPECT_FALSE(PickCursorPoint({x, y}, 10.2, 10.0, 10.4, true, pick)) << "past the last point";
  const std::vector<double> one{0.0};
  EXPECT_FALSE(PickCursorPoint({one, one}, 0.0, -0.1, 0.1, true, pick)) << "one point has no step";
}

TEST(CursorReadout, TextsOfThePlotTypes) {
  // The texts group thousands by the default locale, so it is fixed here and reset at the end. The
  // checks between do not abort the test, so the reset is reached when one fails.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  CursorPick pick{2047.0, 12.0, 11718.75};
  // Sample 1234.7 at 100 MHz lies at 12.347 us, shown as 12.3, while the sample number is cut to
  // 1234.
  EXPECT_EQ(CursorReadoutText(1, pick, 1234.7, 100e6), QStringLiteral("2,047\r12.3 uS\r1234 (sample #)"));
  pick.Value = -85.456;
  EXPECT_EQ(CursorReadoutText(2, pick, 0.0, 0.0),
            QStringLiteral("Amplitude: -85.46 dB\rFrequency: 11,719 Hz\rBin:       12"));
  pick.Value = 37.0;
  EXPECT_EQ(CursorReadoutText(3, pick, 2048.4, 0.0), QStringLiteral("Code:  2,048\rCount: 37"));
  pick.Value = -0.123456;
  EXPECT_EQ(CursorReadoutText(4, pick, 100.0, 0.0), QStringLiteral("INL:  -0.12346\rCode: 100"));
  EXPECT_EQ(CursorReadoutText(5, pick, 100.0, 0.0), QStringLiteral("DNL:  -0.12346\rCode: 100"));
  QLocale::setDefault(QLocale::system());
}

TEST(CursorReadout, BoxStaysBesideThePointerInsideTheView) {
  // Positions are percentages of the view. At 30 the box starts 2 to the right of the pointer; at
  // 95 there is no room, so a box 10 wide starts at 79 and ends at 89, left of the pointer.
  EXPECT_EQ(PlaceCursorBox({95.0, 50.0}, {10.0, 10.0}).x(), 79.0);
  EXPECT_DOUBLE_EQ(PlaceCursorBox({30.0, 50.0}, {12.0, 9.0}).x(), 32.0);
  EXPECT_DOUBLE_EQ(PlaceCursorBox({30.0, 50.0}, {12.0, 9.0}).y(), 56.0);
  EXPECT_DOUBLE_EQ(PlaceCursorBox({30.0, 95.0}, {12.0, 10.0}).y(), 82.0);
  // A box of 40 % in a narrow view would be pushed past the left edge.
  EXPECT_EQ(PlaceCursorBox({56.0, 50.0}, {40.0, 10.0}).x(), 0.0);
  EXPECT_DOUBLE_EQ(PlaceCursorBox({60.0, 60.0}, {10.0, 45.0}).y(), 22.5) << "a tall box stays above the bottom";
}

} // namespace
