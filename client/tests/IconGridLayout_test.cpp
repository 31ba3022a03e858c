// The icon grid's cells and hit test: columns from the width, rows scrolled, points between or
// beyond the items.
#include "client/IconGridLayout.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

TEST(IconGridLayout, CellsFillRowsAndScroll) {
  IconGridLayout g{281, 43, 54, 14, 0};
  EXPECT_EQ(g.Columns(), 6);
  EXPECT_EQ(g.ContentHeight(), 3 * 54);
  IconCell c = g.Cell(7);
  EXPECT_EQ(c.x, 43);
  EXPECT_EQ(c.y, 54);
  g.scrollY = 20;
  EXPECT_EQ(g.Cell(7).y, 34);
  EXPECT_EQ(g.MaxScroll(100), 3 * 54 - 100);
  EXPECT_EQ(g.MaxScroll(1000), 0);
}

TEST(IconGridLayout, ItemAtAPoint) {
  IconGridLayout g{150, 71, 42, 5, 0};  // two columns, three rows, the last half full
  struct Case {
    int x, y, scroll, item;
  } cases[] = {
      {0, 0, 0, 0},     {70, 41, 0, 0},  {71, 0, 0, 1},   {0, 42, 0, 2},  {72, 84, 0, -1},  // fifth cell is the last
      {0, 84, 0, 4},    {142, 0, 0, -1},  // right of the last column
      {-1, 0, 0, -1},   {0, -1, 0, -1},  {0, 126, 0, -1},  {0, 0, 42, 2}, {0, 0, 1000, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " scroll " << c.scroll);
    g.scrollY = c.scroll;
    EXPECT_EQ(g.ItemAt(c.x, c.y), c.item);
  }
}

TEST(IconGridLayout, DegenerateSizesStaySane) {
  IconGridLayout g{0, 0, 0, 3, 0};
  EXPECT_EQ(g.Columns(), 1);
  EXPECT_EQ(g.ContentHeight(), 3);
  EXPECT_EQ(g.ItemAt(0, 2), 2);
  IconGridLayout none{100, 10, 10, 0, 0};
  EXPECT_EQ(none.ContentHeight(), 0);
  EXPECT_EQ(none.ItemAt(0, 0), -1);
  IconGridLayout huge{10, 10, 1000000, 2000000000, 0};
  EXPECT_EQ(huge.ContentHeight(), INT32_MAX);
}

}  // namespace
}  // namespace rk
