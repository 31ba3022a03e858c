/*
 * Checks the integer and matrix arithmetic that layout and drawing rest on, mostly as tables of
 * inputs and expected results. Rounding is the recurring theme: some helpers round halves away
 * from zero, others truncate, and a one-pixel change fails a case. The last test checks a layer's
 * background colour, which follows the same byte conversion.
 */
#include "engine2d/Geometry.h"

#include <gtest/gtest.h>

#include "engine2d/FrameGrid.h"

namespace rk::e2d {
namespace {

TEST(Geometry, ColourBytesClampAndRound) {
  // Values are clamped to 0 to 1, scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.002
  // gives 0.51 and so 1. NaN becomes 0.
  struct Case { float c; int byte; } cases[] = {
      {1.2f, 255}, {-0.1f, 0}, {0.2f, 51}, {0.5f, 128}, {1.0f, 255}, {0.0f, 0}, {0.999f, 255}, {0.001f, 0},
      {0.002f, 1}, {__builtin_nanf(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(ColorByte(c.c), c.byte) << c.c;
  // Arguments come as red, green, blue, alpha, but alpha lands in the top byte.
  EXPECT_EQ(ColorToArgb(1.2f, -0.1f, 0.2f, 0.5f), 0x80FF0033u);
}

TEST(Geometry, RoundsHalfAwayFromZeroAndSaturates) {
  // Values beyond the int range are pinned to its ends, because converting them directly would be
  // undefined behaviour in C++.
  struct Case { double v; int r; } cases[] = {
      {-0.5, -1}, {0.5, 1}, {-0.49, 0}, {1.5, 2}, {-1.5, -2}, {2.4, 2}, {1e20, INT32_MAX}, {-1e20, INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfAway(c.v), c.r) << c.v;
  EXPECT_EQ(Truncate(__builtin_nan("")), 0);
}

TEST(Geometry, FrameGrid) {
  // A frame's start is n * width / across, multiplied before dividing. For 101 px in three frames,
  // frame 2 starts at 202/3 = 67, not at 2*33 = 66. Zero counts behave as one.
  struct Case { int w, h; unsigned across, down, n; int fw, fx, fy; } cases[] = {
      {90, 30, 3, 1, 2, 30, 60, 0}, {100, 50, 3, 1, 2, 33, 66, 0}, {100, 50, 3, 1, 1, 33, 33, 0},
      {101, 10, 3, 1, 2, 33, 67, 0}, {100, 50, 2, 5, 3, 50, 50, 10}, {100, 50, 0, 0, 0, 100, 0, 0}};
  for (const Case& c : cases) {
    FrameGrid g(c.w, c.h, c.across, c.down);
    EXPECT_EQ(g.FrameWidth(), c.fw);
    EXPECT_EQ(g.FrameX(c.n), c.fx) << c.w << " by " << c.across << " frame " << c.n;
    EXPECT_EQ(g.FrameY(c.n), c.fy);
  }
  EXPECT_EQ(FrameGrid(100, 50, 2, 5).FrameRect(3), (Rect{50, 10, 100, 20}));
  EXPECT_EQ(FrameGrid(0x7FFFFFFF, 1, 3, 1).FrameX(2), 1431655764);  // 64-bit product
}

TEST(Geometry, AnchorPlacement) {
  // Anchor 4 at (0.5, 0.5) of a 100x50 layer with a 20x10 image: (40, 20).
  const Point at = AnchorPoint(100, 50, 0.5f, 0.5f);
  EXPECT_EQ(AnchorPlace(at.x, at.y, 20, 10, 4), (Point{40, 20}));
  // Anchors 0 to 8 form a 3x3 grid: anchor % 3 takes off none, half or all of the width, anchor /
  // 3 does the same for the height. Anchor 5 gives 50-20 and 25-5. Values outside the grid act as
  // 0.
  struct Case { int anchor; Point p; } cases[] = {
      {0, {50, 25}}, {1, {40, 25}}, {2, {30, 25}}, {3, {50, 20}}, {5, {30, 20}},
      {6, {50, 15}}, {7, {40, 15}}, {8, {30, 15}}, {9, {50, 25}}, {-1, {50, 25}}};
  for (const Case& c : cases) EXPECT_EQ(AnchorPlace(50, 25, 20, 10, c.anchor), c.p) << c.anchor;
}

TEST(Geometry, ReAnchoring) {
  // Kind r scales the position of the anchored point, a shifts by the growth of the parent, and c
  // centres along one axis and may shift along the other. The rectangle keeps its size in all of
  // them. For r with anchor 4, the centre 100 of 200 moves to 200 of 400, so 90 to 110 becomes 190
  // to 210.
  struct Case { char kind; int anchor, ow, oh, nw, nh; Rect in, out; } cases[] = {
      {'r', 3, 200, 100, 400, 100, {50, 10, 70, 30}, {100, 10, 120, 30}},  // middle-left: left scaled
      {'r', 0, 200, 100, 400, 200, {50, 10, 70, 30}, {100, 20, 120, 40}},
      {'r', 4, 200, 100, 400, 200, {90, 40, 110, 60}, {190, 90, 210, 110}},
      {'r', 8, 200, 100, 100, 50, {150, 50, 200, 100}, {50, 0, 100, 50}},
      {'r', 9, 200, 100, 400, 200, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {'r', 4, 0, 100, 400, 200, {1, 2, 3, 4}, {1, 2, 3, 4}},  // zero old size: unchanged
      {'a', 1, 200, 100, 250, 130, {10, 10, 20, 20}, {60, 10, 70, 20}},
      {'a', 2, 200, 100, 250, 130, {10, 10, 20, 20}, {10, 40, 20, 50}},
      {'a', 3, 200, 100, 250, 130, {10, 10, 20, 20}, {60, 40, 70, 50}},
      {'a', 0, 200, 100, 250, 130, {10, 10, 20, 20}, {10, 10, 20, 20}},
      {'c', 0, 200, 100, 400, 300, {90, 10, 110, 20}, {190, 10, 210, 20}},
      {'c', 1, 200, 100, 400, 300, {10, 45, 20, 55}, {10, 145, 20, 155}},
      {'c', 2, 200, 100, 400, 300, {90, 10, 110, 20}, {190, 210, 210, 220}},
      {'c', 3, 200, 100, 400, 300, {10, 45, 20, 55}, {210, 145, 220, 155}},
      {'c', 4, 200, 100, 400, 300, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {'c', 1, 200, 0, 400, 300, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {'r', 0, 3, 3, 4, 4, {-2, 0, 1, 1}, {-2, 0, 1, 1}},  // -2/3*4+0.5 = -2.17: truncates to -2
  };
  for (const Case& c : cases) {
    // The mapping functions change the rectangle in place, so the table entry is copied first.
    Rect r = c.in;
    if (c.kind == 'r') MapRectRelative(c.ow, c.oh, c.nw, c.nh, r, c.anchor);
    if (c.kind == 'a') MapRectAbsolute(c.ow, c.oh, c.nw, c.nh, r, c.anchor);
    if (c.kind == 'c') MapRectCompound(c.ow, c.oh, c.nw, c.nh, r, c.anchor);
    EXPECT_EQ(r, c.out) << c.kind << " anchor " << c.anchor << " left " << c.in.left;
  }
}

TEST(Geometry, TransformsAndBoundingBoxes) {
  // The left factor applies first: 5 is scaled to 10 and then moved to 20. The other order would
  // also scale the translation.
  const Affine s = Affine::Scaling(2, 3) * Affine::Translation(10, 20);
  EXPECT_EQ(TransformRect({0, 0, 5, 5}, s), (Rect{10, 20, 20, 35}));
  const Affine inv = s.Inverse();
  EXPECT_EQ(TransformRect({10, 20, 20, 35}, inv), (Rect{0, 0, 5, 5}));
  EXPECT_TRUE(Affine::Scaling(0, 1).Singular());
  // A singular matrix has no inverse; the identity comes back instead of a division by zero.
  EXPECT_EQ(Affine::Scaling(0, 1).Inverse(), Affine{});
  // Rotation by 90 degrees about the origin: (x, y) -> (-y, x).
  EXPECT_EQ(TransformRect({0, 0, 10, 5}, Affine::Rotation(3.14159265f / 2)), (Rect{-5, 0, 0, 10}));
  EXPECT_EQ(TransformPoint({1, 1}, Affine::Scaling(-0.5f, 0.5f)), (Point{-1, 1}));
  EXPECT_EQ(Intersect({0, 0, 10, 10}, {20, 20, 30, 30}), Rect{});
  // An empty rectangle adds nothing to a union; otherwise the result would stretch to the origin.
  EXPECT_EQ(Union({}, {1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace rk::e2d

#include "engine2d/Layer.h"

namespace rk::e2d {
namespace {

TEST(Geometry, LayerBackgroundThreshold) {
  Layer l(static_cast<Scene*>(nullptr), Rect{0, 0, 10, 10});
  // A tiny alpha counts as no background, so the test is against a small threshold rather than
  // exactly zero.
  struct Case { float a; bool has; } cases[] = {{0, false}, {0.00005f, false}, {0.5f, true}, {1.2f, true}};
  for (const Case& c : cases) {
    l.SetBackgroundColor(1, 0, 0, c.a);
    EXPECT_EQ(l.HasBackground(), c.has) << c.a;
  }
  l.SetBackgroundColor(1.2f, -0.1f, 0.2f, 0.5f);
  EXPECT_EQ(l.BackgroundArgb(), 0x80FF0033u);
}

}  // namespace
}  // namespace rk::e2d
