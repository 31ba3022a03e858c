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

TEST(ResourceLayout, CutCellsKeyTheirOwnBottomLeftColour) {
  // Two 2 x 2 cells side by side: the left keyed on red, the right on blue; red in the right cell
  // and blue in the left stay opaque.
  const std::uint32_t R = 0xFFFF0000, B = 0xFF0000FF, G = 0x0000FF00;  // green given without alpha
  const std::vector<std::uint32_t> strip = {
      G, B, R, G,  //
      R, B, B, R,  //
  };
  const auto cells = CutStripCells(strip, 4, 2, 2, 2);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0], (std::vector<std::uint32_t>{0xFF00FF00, B, 0, B}));
  EXPECT_EQ(cells[1], (std::vector<std::uint32_t>{R, 0xFF00FF00, 0, R}));
  // Rows: the second cell comes from the second row.
  const auto down = CutStripCells({R, R, B, B}, 1, 4, 1, 2);
  ASSERT_EQ(down.size(), 2u);
  EXPECT_EQ(down[1], (std::vector<std::uint32_t>{0, 0}));
  // A strip narrower than its cells, two cells down: the cells' right part is transparent; lower
  // than its cells, two across: their bottom row is, and nothing of the strip is keyed.
  const auto narrow = CutStripCells({R, B, G, R}, 1, 4, 2, 2);
  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_EQ(narrow[0], (std::vector<std::uint32_t>{R, 0, 0, 0}));
  EXPECT_EQ(narrow[1], (std::vector<std::uint32_t>{0xFF00FF00, 0, 0, 0}));
  const auto low = CutStripCells({R, R, B, B}, 4, 1, 2, 2);
  ASSERT_EQ(low.size(), 2u);
  EXPECT_EQ(low[0], (std::vector<std::uint32_t>{R, R, 0, 0}));
  EXPECT_EQ(low[1], (std::vector<std::uint32_t>{B, B, 0, 0}));
  // A pixel count that does not match the size, a single cell or a size not a multiple: nothing.
  EXPECT_TRUE(CutStripCells({R, R, R}, 4, 1, 2, 1).empty());
  EXPECT_TRUE(CutStripCells({R, R, R, R}, 2, 2, 2, 2).empty());
  EXPECT_TRUE(CutStripCells(std::vector<std::uint32_t>(5, R), 5, 1, 2, 1).empty());
  EXPECT_TRUE(CutStripCells({}, 0, 0, 2, 2).empty());
}

TEST(ResourceLayout, PictureKindBySignature) {
  const std::string bmpHeader = "BM" + std::string(24, '\0');
  struct Case {
    std::string bytes;
    PictureKind kind;
  } cases[] = {
      {bmpHeader, PictureKind::Bitmap},
      {"BM" + std::string(23, '\0'), PictureKind::None},  // too short for its headers
      {"\xFF\xD8\xFF\xE0", PictureKind::Jpeg},
      {"\xFF\xD8", PictureKind::None},
      {"GIF89a...", PictureKind::Gif},
      {"GIF87a", PictureKind::Gif},
      {"GIF88a", PictureKind::None},
      {std::string("\x89PNG\r\n\x1A\n", 8), PictureKind::Png},
      {"\x89PNG", PictureKind::None},
      {"", PictureKind::None},
      {"<html>", PictureKind::None},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureKindOf(c.bytes), c.kind) << c.bytes.size();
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
