#include "kr5/plot/XScrollRange.h"
#include "kr5/plot/ZoomTables.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomTables, FallFromTheWidestViewToTheNarrowest) {
  const std::vector<double> y = MakeZoomTable(101, 2.5, 0.02);
  const std::vector<double> x = MakeZoomTable(101, 1.0, 0.005);
  ASSERT_EQ(y.size(), 101u);
  EXPECT_DOUBLE_EQ(y[0], 2.5);
  EXPECT_NEAR(y[100], 0.04455, 1e-5);
  EXPECT_DOUBLE_EQ(x[0], 1.0);
  EXPECT_NEAR(x[100], 0.01485, 1e-5);
}

TEST(ZoomTables, SliderPositionIsTheNarrowestViewThatStillShowsTheFactor) {
  const std::vector<double> y = MakeZoomTable(101, 2.5, 0.02);
  const std::vector<double> x = MakeZoomTable(101, 1.0, 0.005);
  struct Case {
    const std::vector<double>* table;
    double factor;
    int position;
  };
  const Case cases[] = {
      {&y, 1.0, 61},    // a full-scale Y span
      {&y, 0.5, 81},    //
      {&x, 1.0, 0},     // the whole X range
      {&x, 1.5, 0},     // wider than the widest view
      {&x, 0.001, 100}, // narrower than the narrowest
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZoomSliderPositionFor(*c.table, c.factor), c.position) << c.factor;
}

TEST(XScrollRange, CountsHundredthsOfTheDataSeenThroughTheSpan) {
  const XScrollRange range = XScrollRange::For(true, 0.0, 65535.0, 6553.6, XScrollRange{});
  EXPECT_EQ(range.Minimum, 0);
  EXPECT_EQ(range.Maximum, 655);
  EXPECT_EQ(range.PageSize, 65);
  EXPECT_EQ(range.PageStep, 16);
  EXPECT_EQ(XScrollRange::PositionFor(1234.5), 12);

  // A view wider than the data reaches past its end; without data the thumb
  // fills the bar.
  EXPECT_EQ(XScrollRange::For(true, 0.0, 50.0, 300.0, XScrollRange{}).Maximum, 3);
  const XScrollRange empty = XScrollRange::For(false, 0.0, 0.0, 10.0, range);
  EXPECT_EQ(empty.PageSize, empty.Maximum - empty.Minimum);
}

TEST(XScrollRange, EndsOfTheBarShowTheStartAndTheLastSpanOfTheData) {
  // INL-like data from code 1000 to 5000 seen 1000 wide.
  const XScrollRange range = XScrollRange::For(true, 1000.0, 5000.0, 1000.0, XScrollRange{});
  EXPECT_DOUBLE_EQ(range.XMinAt(range.Minimum, 1000.0, 5000.0, 1000.0), 1000.0);
  EXPECT_DOUBLE_EQ(range.XMinAt(range.Maximum - range.PageSize, 1000.0, 5000.0, 1000.0), 4000.0);
  EXPECT_DOUBLE_EQ(range.XMinAt(range.Maximum, 1000.0, 5000.0, 1000.0), 4000.0);
  // Data narrower than the view stays at its start.
  EXPECT_DOUBLE_EQ(range.XMinAt(range.Maximum, 1000.0, 1500.0, 1000.0), 1000.0);
}

} // namespace
