/*
 * Checks the exact draws the image helpers emit by running them on a canvas that records instead
 * of painting. A recorded draw holds the source rectangle, the position, the colour with alpha in
 * its top byte, and the transform in force at that moment. Lists are compared in order, so a
 * helper that emits the same tiles in another order fails. Helpers return 1 when a needed image is
 * missing and 0 otherwise, even if the sizes leave nothing to draw.
 */
#include "engine2d/DrawPlan.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine2d/tests/RecordingCanvas.h"

namespace rk::e2d {
namespace {

using test::RecordingCanvas;

TEST(DrawPlan, TilesWithReducedRemainders) {
  RecordingCanvas c;
  ImageView img{&c, FrameGrid(30, 20, 1, 1)};
  EXPECT_EQ(DrawImageTiled(c, &img, {0, 0, 70, 50}, nullptr, 255), 0);
  std::vector<test::Draw> want;
  // Rows are the outer loop. 70 splits into 30, 30 and 10, and 50 into 20, 20 and 10. The last
  // tiles take a smaller piece of the source rather than being squeezed.
  for (int y : {0, 20, 40}) {
    for (int x : {0, 30, 60}) {
      const int w = x == 60 ? 10 : 30, h = y == 40 ? 10 : 20;
      want.push_back({{0, 0, w, h}, float(x), float(y), 0xFFFFFFFFu, Affine{}});
    }
  }
  EXPECT_EQ(c.draws, want);
}

TEST(DrawPlan, TiledFrameStartsAtTheFrameAndDegenerateSizesDrawNothing) {
  RecordingCanvas c;
  ImageView img{&c, FrameGrid(90, 30, 3, 1)};
  const Size tile{20, 30};
  // Frame 2 of three in a 90 px image starts at x 60, and the tile size cuts it to 60 to 80. The
  // area is 40 by 30, so two tiles fit in one row.
  DrawFrameTiled(c, &img, 2, {5, 5, 45, 35}, &tile, 0x80);
  ASSERT_EQ(c.draws.size(), 2u);
  EXPECT_EQ(c.draws[0], (test::Draw{{60, 0, 80, 30}, 5, 5, 0x80FFFFFFu, {}}));
  EXPECT_EQ(c.draws[1], (test::Draw{{60, 0, 80, 30}, 25, 5, 0x80FFFFFFu, {}}));
  c.draws.clear();
  // A tile of zero width would never advance across the area, so it must be caught before tiling
  // starts.
  const Size zero{0, 10};
  EXPECT_EQ(DrawImageTiled(c, &img, {0, 0, 50, 50}, &zero, 255), 0);
  EXPECT_EQ(DrawImageTiled(c, &img, {10, 10, 10, 50}, nullptr, 255), 0);
  ImageView empty{&c, FrameGrid(0, 0, 1, 1)};
  EXPECT_EQ(DrawImageTiled(c, &empty, {0, 0, 50, 50}, nullptr, 255), 0);
  EXPECT_EQ(StretchImage(c, &img, {0, 0, 10, 10}, {0, 0, 0, 10}, 255), 0);
  EXPECT_TRUE(c.draws.empty());
  EXPECT_EQ(DrawImageTiled(c, nullptr, {0, 0, 50, 50}, nullptr, 255), 1);
  EXPECT_EQ(DrawImageAt(c, nullptr, {0, 0}, nullptr, 255), 1);
  EXPECT_EQ(DrawRotatedAt(c, nullptr, -1, {}, {}, 0, {}, 255), 1);
}

TEST(DrawPlan, PointAndPartForms) {
  RecordingCanvas c;
  ImageView img{&c, FrameGrid(100, 50, 4, 2)};
  const Size part{5, 6};
  DrawImageAt(c, &img, {1, 2}, nullptr, 255);
  DrawImageAt(c, &img, {1, 2}, &part, 255);
  // Frame 5 in a grid of four columns is column 1, row 1. Frames are 25x25, so it starts at (25,
  // 25); the part size then shortens it to 30, 31.
  DrawFrameAt(c, &img, 5, {3, 4}, nullptr, 7);
  DrawFrameAt(c, &img, 5, {3, 4}, &part, 7);
  // The part is relative to its frame: frame 6 starts at (50, 25), so 1 to 4 becomes 51 to 54 and
  // 26 to 29.
  DrawFramePart(c, &img, 6, {0, 0}, {1, 1, 4, 4}, 255);
  // The point is (100, 100) in a 200x100 area. Anchor 7 takes off half the image width and its
  // full height, giving (50, 50).
  DrawImageAnchored(c, &img, {200, 100}, 0.5f, 1.0f, 7, 255);
  // The frame's size counts here, not the image's: 200-25 is 175.
  DrawFrameAnchored(c, &img, 1, {200, 100}, 1.0f, 0.0f, 2, 255);
  const std::vector<test::Draw> want = {
      {{0, 0, 100, 50}, 1, 2, 0xFFFFFFFFu, {}},  {{0, 0, 5, 6}, 1, 2, 0xFFFFFFFFu, {}},
      {{25, 25, 50, 50}, 3, 4, 0x07FFFFFFu, {}}, {{25, 25, 30, 31}, 3, 4, 0x07FFFFFFu, {}},
      {{51, 26, 54, 29}, 0, 0, 0xFFFFFFFFu, {}}, {{0, 0, 100, 50}, 50, 50, 0xFFFFFFFFu, {}},
      {{25, 0, 50, 25}, 175, 0, 0xFFFFFFFFu, {}}};
  EXPECT_EQ(c.draws, want);
}

TEST(DrawPlan, NineGridBox) {
  RecordingCanvas c;
  ImageView frame{&c, FrameGrid(30, 30, 3, 3)};  // 10x10 frames
  BoxDef def;
  // Part i shows frame i, numbered row by row: 0 is the top left corner, 4 the centre, 8 the
  // bottom right corner. The source rectangles below thus tell which part was drawn.
  for (unsigned i = 0; i < 9; ++i) def.parts[i] = {&frame, i};
  def.box = {0, 0, 35, 25};
  def.centre = {10, 10, 25, 15};
  EXPECT_EQ(DrawImageBox(c, def, 255), 0);
  // Centre 15x5 (two tiles), top and bottom 15 wide (two), left and right 5 high (one), 4 corners.
  ASSERT_EQ(c.draws.size(), 2u + 2 + 2 + 1 + 1 + 4);
  EXPECT_EQ(c.draws[0], (test::Draw{{10, 10, 20, 15}, 10, 10, 0xFFFFFFFFu, {}}));
  EXPECT_EQ(c.draws[1], (test::Draw{{10, 10, 15, 15}, 20, 10, 0xFFFFFFFFu, {}}));
  EXPECT_EQ(c.draws[2], (test::Draw{{10, 0, 20, 10}, 10, 0, 0xFFFFFFFFu, {}}));      // top
  EXPECT_EQ(c.draws[4], (test::Draw{{10, 20, 20, 30}, 10, 15, 0xFFFFFFFFu, {}}));    // bottom
  EXPECT_EQ(c.draws[6], (test::Draw{{0, 10, 10, 15}, 0, 10, 0xFFFFFFFFu, {}}));      // left
  EXPECT_EQ(c.draws[7], (test::Draw{{20, 10, 30, 15}, 25, 10, 0xFFFFFFFFu, {}}));    // right
  EXPECT_EQ(c.draws[8], (test::Draw{{0, 0, 10, 10}, 0, 0, 0xFFFFFFFFu, {}}));
  EXPECT_EQ(c.draws[9], (test::Draw{{20, 0, 30, 10}, 25, 0, 0xFFFFFFFFu, {}}));
  EXPECT_EQ(c.draws[10], (test::Draw{{0, 20, 10, 30}, 0, 15, 0xFFFFFFFFu, {}}));
  EXPECT_EQ(c.draws[11], (test::Draw{{20, 20, 30, 30}, 25, 15, 0xFFFFFFFFu, {}}));

  c.draws.clear();
  def.parts[4].image = nullptr;  // no centre: edges and corners only
  EXPECT_EQ(DrawImageBox(c, def, 255), 0);
  EXPECT_EQ(c.draws.size(), 10u);
  c.draws.clear();
  def.parts[0].image = nullptr;  // a missing corner: 1, nothing
  EXPECT_EQ(DrawImageBox(c, def, 255), 1);
  def.parts[0].image = &frame;
  def.box = {0, 0, 15, 25};  // narrower than two corners: nothing
  EXPECT_EQ(DrawImageBox(c, def, 255), 0);
  EXPECT_TRUE(c.draws.empty());
}

TEST(DrawPlan, TransformedFormsRestoreTheTransform) {
  RecordingCanvas c;
  // A transform that is already set shows that the helpers combine their own with it and put it
  // back afterwards.
  c.current = Affine::Translation(100, 0);
  ImageView img{&c, FrameGrid(40, 20, 2, 1)};
  StretchImage(c, &img, {10, 10, 50, 50}, {0, 0, 20, 20}, 255);
  ASSERT_EQ(c.draws.size(), 1u);
  // Source (0..20) lands on 10..50 plus the saved translation.
  EXPECT_EQ(TransformRect({0, 0, 20, 20}, c.draws[0].m), (Rect{110, 10, 150, 50}));
  EXPECT_EQ(c.current, Affine::Translation(100, 0));

  // The points are where the source's top left, top right and bottom left go. They span 40 by 20,
  // so the 20x20 source doubles in width and keeps its height.
  const Point corners[3] = {{10, 10}, {50, 10}, {10, 30}};
  DrawImageToParl(c, &img, corners, {20, 0, 40, 20}, 255);
  ASSERT_EQ(c.draws.size(), 2u);
  EXPECT_EQ(TransformRect({20, 0, 40, 20}, c.draws[1].m), (Rect{110, 10, 150, 30}));
  EXPECT_EQ(c.current, Affine::Translation(100, 0));

  // A half turn about (10, 10) maps the 20x20 frame onto itself; the offset 5 and the saved 100
  // then move it to 105.
  DrawRotatedAt(c, &img, 1, {0, 0}, {10, 10}, 180, {5, 0}, 255);
  ASSERT_EQ(c.draws.size(), 3u);
  EXPECT_EQ(c.draws[2].src, (Rect{20, 0, 40, 20}));
  EXPECT_EQ(TransformRect({0, 0, 20, 20}, c.draws[2].m), (Rect{105, 0, 125, 20}));
  // Index -1 means the whole 40 px image, so 100 px take three tiles (40, 40, 20); a 20 px frame
  // would take five.
  DrawRotatedTiled(c, &img, -1, {0, 0, 100, 20}, {0, 0}, 0, {}, 255);
  EXPECT_EQ(c.draws.size(), 3u + 3);
  EXPECT_EQ(c.current, Affine::Translation(100, 0));
}

}  // namespace
}  // namespace rk::e2d
