/*
 * Computes rectangles, colours, transforms and anchored positions as pure functions; the
 * re-anchoring functions change the rectangle passed to them. Float results become integers
 * through Truncate, either directly or through RoundHalfAway, so huge values and NaN end in
 * defined integers. Transforms multiply in the order they are applied, and the Map functions share
 * ScaleX and ScaleY, which move a rectangle but keep its size.
 */
#include "engine2d/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rk::e2d {

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return r.Empty() ? Rect{} : r;
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

std::int32_t Truncate(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  // The limits are tested before the cast, because casting a double outside the 32-bit range is
  // undefined behaviour.
  if (v <= lo) return std::numeric_limits<std::int32_t>::min();
  if (v >= hi) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

std::int32_t RoundHalfAway(double v) {
  // Negative values are rounded as their mirror image: -2.5 becomes floor(3.0) = 3, then -3. NaN
  // takes the second branch and ends as 0 in Truncate.
  return v < 0 ? Truncate(-std::floor(-v + 0.5)) : Truncate(std::floor(v + 0.5));
}

std::uint8_t ColorByte(float c) {
  // Written as a negated test so that NaN, which fails every comparison, also gives 0. Further
  // down, 0.5 gives 128.
  if (!(c > 0)) return 0;
  if (c >= 1) return 255;
  return static_cast<std::uint8_t>(Truncate(c * 255.0f + 0.5f));
}

std::uint32_t ColorToArgb(float r, float g, float b, float a) {
  return std::uint32_t{ColorByte(a)} << 24 | std::uint32_t{ColorByte(r)} << 16 |
         std::uint32_t{ColorByte(g)} << 8 | ColorByte(b);
}

Affine Affine::Rotation(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  // In row-vector order (1, 0) goes to (c, s), so a quarter turn takes it to (0, 1), clockwise on
  // a screen whose y grows downwards.
  return {c, s, -s, c, 0, 0};
}

bool Affine::Singular() const {
  const float det = m11 * m22 - m12 * m21;
  // The limit on the determinant is absolute: scaling both axes by 1e-7 already counts as
  // singular. A shift that is not finite does too, since it could not be undone.
  return !std::isfinite(det) || std::fabs(det) < 1e-12f || !std::isfinite(dx) || !std::isfinite(dy);
}

Affine Affine::Inverse() const {
  if (Singular()) return {};
  const float det = m11 * m22 - m12 * m21;
  Affine r;
  r.m11 = m22 / det;
  r.m12 = -m12 / det;
  r.m21 = -m21 / det;
  r.m22 = m11 / det;
  // The shift is undone after the linear part, so it passes through the inverted entries, which
  // must be set first. Scaling by 2 with dx 10 gives m11 0.5 and dx -5, which takes 10 back to 0.
  r.dx = -(dx * r.m11 + dy * r.m21);
  r.dy = -(dx * r.m12 + dy * r.m22);
  return r;
}

Affine operator*(const Affine& a, const Affine& b) {
  Affine r;
  r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
  r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
  r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
  r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
  // The shift of a goes through the linear part of b: a move by 10 followed by scaling by 2 gives
  // dx 20, the other order gives 10.
  r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
  r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
  return r;
}

Rect TransformRect(const Rect& in, const Affine& m) {
  const float xs[2] = {static_cast<float>(in.left), static_cast<float>(in.right)};
  const float ys[2] = {static_cast<float>(in.top), static_cast<float>(in.bottom)};
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool first = true;
  for (float x : xs) {
    for (float y : ys) {
      float ox, oy;
      m.Apply(x, y, ox, oy);
      // The first corner sets the bounds; starting from the zeros would pull the origin into every
      // box.
      if (first) {
        minX = maxX = ox;
        minY = maxY = oy;
        first = false;
      } else {
        minX = std::min(minX, ox);
        maxX = std::max(maxX, ox);
        minY = std::min(minY, oy);
        maxY = std::max(maxY, oy);
      }
    }
  }
  return {RoundHalfAway(minX), RoundHalfAway(minY), RoundHalfAway(maxX), RoundHalfAway(maxY)};
}

Point TransformPoint(Point in, const Affine& m) {
  float ox, oy;
  m.Apply(static_cast<float>(in.x), static_cast<float>(in.y), ox, oy);
  return {RoundHalfAway(ox), RoundHalfAway(oy)};
}

Point AnchorPlace(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, int anchor) {
  if (anchor < 1 || anchor > 8) anchor = 0;
  // Anchors count row by row in threes: 5 is column 2, row 1, so a 10 x 5 picture at (100, 50)
  // goes to (90, 48).
  const int col = anchor % 3, row = anchor / 3;
  const std::int32_t px = col == 0 ? x : col == 1 ? x - w / 2 : x - w;
  const std::int32_t py = row == 0 ? y : row == 1 ? y - h / 2 : y - h;
  return {px, py};
}

Point AnchorPoint(std::int32_t width, std::int32_t height, float fx, float fy) {
  return {Truncate(width * fx + 0.5f), Truncate(height * fy + 0.5f)};
}

namespace {

std::int32_t Scale(std::int32_t v, int oldSize, int newSize) {
  // The divisor must not be zero; the Map functions check it before they scale. 50 of 100 scaled
  // to 150 gives 75.5, truncated to 75.
  return Truncate(static_cast<float>(v) / static_cast<float>(oldSize) * static_cast<float>(newSize) + 0.5f);
}

// Moves the rectangle along x so that the point chosen by col (0 left edge, 1 centre, 2 right edge)
// lands on its scaled position.
void ScaleX(Rect& r, int col, int oldW, int newW) {
  const std::int32_t w = r.Width();
  const std::int32_t at = col == 0 ? r.left : col == 1 ? r.left + w / 2 : r.right;
  const std::int32_t to = Scale(at, oldW, newW);
  // The edge moves by the distance the chosen point moved: left 10, right 30 with col 1 and a
  // width going from 100 to 200 takes 20 to 40, so the result is 30 to 50.
  r.left += to - at;
  r.right = r.left + w;
}

void ScaleY(Rect& r, int row, int oldH, int newH) {
  const std::int32_t h = r.Height();
  const std::int32_t at = row == 0 ? r.top : row == 1 ? r.top + h / 2 : r.bottom;
  const std::int32_t to = Scale(at, oldH, newH);
  r.top += to - at;
  r.bottom = r.top + h;
}

}  // namespace

void MapRectAbsolute(int oldW, int oldH, int newW, int newH, Rect& rect, int anchor) {
  const std::int32_t dw = newW - oldW, dh = newH - oldH;
  // The corner anchor passes both tests and moves on both axes; kMapAbsNone passes neither.
  if (anchor == kMapAbsRight || anchor == kMapAbsRightBottom) rect = rect.Offset(dw, 0);
  if (anchor == kMapAbsBottom || anchor == kMapAbsRightBottom) rect = rect.Offset(0, dh);
}

void MapRectRelative(int oldW, int oldH, int newW, int newH, Rect& rect, int anchor) {
  // A zero old size on either axis leaves both axes alone.
  if (anchor < 0 || anchor > 8 || oldW == 0 || oldH == 0) return;
  ScaleX(rect, anchor % 3, oldW, newW);
  ScaleY(rect, anchor / 3, oldH, newH);
}

void MapRectCompound(int oldW, int oldH, int newW, int newH, Rect& rect, int anchor) {
  switch (anchor) {
    case kMapCompHCentre:
      if (oldW != 0) ScaleX(rect, 1, oldW, newW);
      break;
    case kMapCompVCentre:
      if (oldH != 0) ScaleY(rect, 1, oldH, newH);
      break;
    case kMapCompHCentreBottom:
      // Returning before any change keeps the bottom shift from being applied without the scaling.
      if (oldW == 0) return;
      ScaleX(rect, 1, oldW, newW);
      rect = rect.Offset(0, newH - oldH);
      break;
    case kMapCompRightVCentre:
      if (oldH == 0) return;
      rect = rect.Offset(newW - oldW, 0);
      ScaleY(rect, 1, oldH, newH);
      break;
    default:
      break;
  }
}

}  // namespace rk::e2d
