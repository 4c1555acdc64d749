// The page zoom steps of the window's keys.

#include <gtest/gtest.h>

#include <vector>

#include "window/zoom_steps.h"

namespace velmora {
namespace {

TEST(ZoomSteps, StepFrom67To200PercentAndStopAtTheEnds) {
  std::vector<double> up;
  // Stops once a step returns the level it was given, as 2.0 does at the top, so the end is listed
  // once. The exact comparison relies on the end step staying put.
  for (double level = 0.67; up.empty() || up.back() != level;) {
    up.push_back(level);
    level = zoom_in(level);
  }
  EXPECT_EQ(up, (std::vector<double>{0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0}));
  std::vector<double> down;
  for (double level = 2.0; down.empty() || down.back() != level;) {
    down.push_back(level);
    level = zoom_out(level);
  }
  EXPECT_EQ(down, std::vector<double>(up.rbegin(), up.rend()));
  EXPECT_EQ(zoom_in(kZoomDefault), 1.1);
  EXPECT_EQ(zoom_out(kZoomDefault), 0.9);
}

// Between steps the nearest one in the asked direction is taken: 1.3 lies between 1.25 and 1.5.
// Outside the range the result is the nearer end, so zooming in from 5.0 lowers the level to 2.0.
TEST(ZoomSteps, ALevelOffTheStepsMovesToItsNeighbours) {
  EXPECT_EQ(zoom_in(1.0000001), 1.1);  // as read back from the engine
  EXPECT_EQ(zoom_out(1.0999999), 1.0);
  EXPECT_EQ(zoom_in(1.3), 1.5);
  EXPECT_EQ(zoom_out(1.3), 1.25);
  EXPECT_EQ(zoom_in(5.0), 2.0);
  EXPECT_EQ(zoom_out(0.25), 0.67);
}

}  // namespace
}  // namespace velmora
