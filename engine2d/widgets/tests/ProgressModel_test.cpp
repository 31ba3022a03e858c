/*
 * Checks two progress bar models through the rectangles they compute: one whose parts ignore the
 * progress value and whose look flips on a timer, and one whose fill follows a percentage.
 */
#include "engine2d/widgets/ProgressModel.h"

#include <gtest/gtest.h>

namespace rk::e2d {
namespace {

// Widths snap to 46 plus a multiple of 13, moving towards 46: 58 is 12 above and falls to 46,
// while 30 is 16 below and rises to 33.
TEST(FakeProgress, WidthsSnapToSteps) {
  struct Case { int in, out; } cases[] = {{46, 46}, {50, 46}, {58, 46}, {59, 59}, {40, 46}, {30, 33}, {72, 72}};
  for (const Case& c : cases) EXPECT_EQ(LumoFakeProgressBarModel::BarWidth(c.in), c.out) << c.in;
}

TEST(FakeProgress, LooksAlternateAndProgressDoesNotDraw) {
  LumoFakeProgressBarModel bar(59);
  auto parts = bar.Parts();
  EXPECT_EQ(parts[1], (Rect{20, 0, 33, 12}));
  bar.SetProgress(70);
  EXPECT_EQ(bar.Parts(), parts);
  EXPECT_TRUE(bar.firstLook());
  bar.OnTimer(1);
  EXPECT_FALSE(bar.firstLook());
  // Argument 2 must leave the look alone; a second flip would make firstLook() true again.
  bar.OnTimer(2);
  EXPECT_FALSE(bar.firstLook());
}

TEST(Progress, HundredIsIgnoredAndShortFillsDrawNothing) {
  LumoProgressBarModel bar;
  bar.SetProgress(40);
  bar.SetProgress(100);
  bar.SetProgress(-1);
  EXPECT_EQ(bar.GetProgress(), 40);
  auto fill = bar.Fill({200, 10}, 5);
  ASSERT_EQ(fill.size(), 3u);
  EXPECT_EQ(fill[2], (FramePart{2, {75, 0, 80, 10}}));
  bar.SetProgress(5);  // fill 10 = two caps of 5: nothing
  EXPECT_TRUE(bar.Fill({200, 10}, 5).empty());
  bar.SetProgress(99);
  EXPECT_EQ(bar.Fill({200, 10}, 5)[2].rect.right, 198);
  bar.SetProgress(0);
  EXPECT_TRUE(bar.Fill({200, 10}, 0).empty());
  EXPECT_EQ(LumoProgressBarModel::Background({200, 10}, 4)[1].rect, (Rect{4, 0, 196, 10}));
}

}  // namespace
}  // namespace rk::e2d
