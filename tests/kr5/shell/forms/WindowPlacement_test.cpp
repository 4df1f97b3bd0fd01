/*
 * Checks the rectangle arithmetic that decides where a window goes, with tables of input and
 * expected rectangles and no real screen or window. PlaceOnScreens handles a stored placement,
 * KeepInside a window about to open, and WidenInside one that needs more width.
 */
#include "kr5/shell/forms/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, APlacementOffEveryScreenComesBackOntoThePrimaryScreen) {
  const QRect primary(0, 0, 1920, 1040);
  const QRect right(1920, 0, 1280, 1024);
  struct Case {
    const char* what;
    QRect stored;
    QList<QRect> screens;
    QRect expected;
  };
  // A placement that still touches a screen comes back unchanged. Otherwise it moves 40 in from
  // the primary screen's corner and is cut at the far edges: 1920 - 40 = 1880 wide and 1040 - 40 =
  // 1000 high.
  const Case cases[] = {
      {"on the primary screen", {40, 40, 840, 624}, {primary}, {40, 40, 840, 624}},
      {"on the second screen", {2000, 100, 840, 624}, {primary, right}, {2000, 100, 840, 624}},
      {"partly off the screen's edge", {1800, -100, 840, 624}, {primary}, {1800, -100, 840, 624}},
      {"on a screen that is gone", {2000, 100, 840, 624}, {primary}, {40, 40, 840, 624}},
      {"far above every screen", {100, -5000, 840, 624}, {primary, right}, {40, 40, 840, 624}},
      {"gone and larger than the primary screen", {-4000, 0, 2500, 1500}, {primary}, {40, 40, 1880, 1000}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceOnScreens(c.stored, c.screens, primary), c.expected) << c.what;

  // The offset counts from the primary screen's own corner, not from zero: 1920 + 40 = 1960.
  const QRect offsetPrimary(1920, 0, 1280, 1024);
  EXPECT_EQ(PlaceOnScreens({-3000, 0, 840, 624}, {offsetPrimary}, offsetPrimary), QRect(1960, 40, 840, 624));
}

TEST(WindowPlacement, AWindowOpensInsideTheAvailableArea) {
  const QRect area(0, 30, 1280, 994); // below a top panel
  struct Case {
    const char* what;
    QRect wanted;
    QRect expected;
  };
  // The area ends at x 1280 and y 1024, so a 400 by 300 window moves back to 880, 724. One too
  // large keeps its size and is aligned to the top left.
  const Case cases[] = {
      {"inside", {100, 100, 400, 300}, {100, 100, 400, 300}},
      {"above the area", {300, -20, 400, 743}, {300, 30, 400, 743}},
      {"left of it", {-50, 200, 400, 300}, {0, 200, 400, 300}},
      {"past its right and bottom edges", {1100, 900, 400, 300}, {880, 724, 400, 300}},
      {"taller than the area", {300, -100, 400, 1200}, {300, 30, 400, 1200}},
      {"wider and taller than the area", {-100, -100, 1500, 1200}, {0, 30, 1500, 1200}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeepInside(c.wanted, area), c.expected) << c.what;
}

TEST(WindowPlacement, AWindowWidensWithinTheAvailableArea) {
  const QRect area(0, 30, 1280, 994);
  struct Case {
    const char* what;
    QRect frame;
    int width;
    QRect expected;
  };
  // With 400 + 1100 = 1500 past the edge at 1280, the left side moves to 1280 - 1100 = 180. The
  // top and height stay as they were.
  const Case cases[] = {
      {"room on the right", {40, 40, 840, 624}, 1100, {40, 40, 1100, 624}},
      {"moved left to stay inside", {400, 40, 840, 624}, 1100, {180, 40, 1100, 624}},
      {"no wider than the area", {40, 40, 840, 624}, 1500, {0, 40, 1280, 624}},
      {"already wide enough", {40, 40, 840, 624}, 700, {40, 40, 840, 624}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WidenInside(c.frame, c.width, area), c.expected) << c.what;
}

} // namespace
