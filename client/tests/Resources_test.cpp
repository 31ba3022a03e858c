#include <gtest/gtest.h>

#include "client/FilterWords.h"
#include "client/ResourceLayout.h"
#include "client/tests/MemoryFiles.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace rk;

TEST(ResourceLayout, StripCellsAndTheirKeyPixels) {
  struct Case {
    int w, h, cw, ch;
    std::size_t cells;
  } cases[] = {
      {126, 41, 42, 41, 3}, {42, 41, 42, 41, 0}, {160, 16, 16, 16, 10}, {100, 16, 16, 16, 0},
      {16, 48, 16, 16, 3},  {32, 32, 16, 16, 4}, {100, 32, 16, 16, 2},  {8, 8, 16, 16, 0},
      {0, 16, 16, 16, 0},   {32, 16, 0, 16, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StripCells(c.w, c.h, c.cw, c.ch).size(), c.cells) << c.w << "x" << c.h;

  const auto grid = StripCells(32, 32, 16, 16);  // row by row
  EXPECT_EQ(grid[1].x, 16);
  EXPECT_EQ(grid[1].y, 0);
  EXPECT_EQ(grid[2].x, 0);
  EXPECT_EQ(grid[2].y, 16);
  EXPECT_EQ(grid[3].keyX, 16);
  EXPECT_EQ(grid[3].keyY, 31);  // bottom-left pixel of the cell
  const auto odd = StripCells(100, 32, 16, 16);  // not a multiple across: one column at x 0
  EXPECT_EQ(odd[1].x, 0);
  EXPECT_EQ(odd[1].keyY, 31);
}

TEST(ResourceLayout, FaceIndexes) {
  const int count = kStoredFaceCount + 3;
  EXPECT_EQ(FaceListIndex(0, count), 0);    // first stored face
  EXPECT_EQ(FaceListIndex(14, count), 14);  // first UserHead cell
  EXPECT_EQ(FaceListIndex(16, count), 16);
  EXPECT_EQ(FaceListIndex(17, count), -1);
  EXPECT_EQ(FaceListIndex(-1, count), -1);
}

TEST(FilterWords, LinesInOrderWithoutEmptyOnes) {
  rk::testing::MemoryFiles files;
  files.files["C:\\A\\Filter.txt"] = "坏词\r\n\r\nbad word\r\nlast\nno end";
  EXPECT_EQ(LoadFilterWords(files, "C:\\A\\"), (std::vector<std::string>{"坏词", "bad word", "last", "no end"}));
  rk::test::LogCapture log;
  EXPECT_TRUE(LoadFilterWords(files, "C:\\B\\").empty());
  EXPECT_TRUE(log.Contains("C:\\B\\Filter.txt"));
}

}  // namespace
