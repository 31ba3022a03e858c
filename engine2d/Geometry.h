// Integer rectangles, points and sizes of the 2D engine, the 2D affine transforms of layers and the
// rounding, colour and re-anchoring rules shared by drawing and layout.
#pragma once
#include <cstdint>
#include <optional>

namespace rk::e2d {

struct Point {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  std::int32_t cx = 0, cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;

  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  // Left and top inclusive, right and bottom exclusive.
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect Offset(std::int32_t dx, std::int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  Rect Inflate(std::int32_t d) const { return {left - d, top - d, right + d, bottom + d}; }
};

// Empty result ({0,0,0,0}) when the two do not overlap.
Rect Intersect(const Rect& a, const Rect& b);
// Bounding box of both; an empty operand does not count.
Rect Union(const Rect& a, const Rect& b);

// Saturating conversions of floats to 32-bit integers (NaN gives 0).
std::int32_t Truncate(double v);
// Half away from zero: -0.5 gives -1, 0.5 gives 1.
std::int32_t RoundHalfAway(double v);

// A colour channel 0..1 as a byte: 1 or more gives 255, 0 or less (and NaN) gives 0, else
// truncate(c * 255 + 0.5).
std::uint8_t ColorByte(float c);
// (a, r, g, b) floats as A8R8G8B8.
std::uint32_t ColorToArgb(float r, float g, float b, float a);

// Row-vector 2D affine transform: (x, y) -> (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy), the layout of
// the 2D part of a 4x4 Direct3D matrix.
struct Affine {
  float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  friend bool operator==(const Affine&, const Affine&) = default;

  static Affine Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine Rotation(float radians);
  void Apply(float x, float y, float& ox, float& oy) const {
    ox = x * m11 + y * m21 + dx;
    oy = x * m12 + y * m22 + dy;
  }
  bool Singular() const;
  // Inverse; the identity for a singular transform.
  Affine Inverse() const;
};

// a then b (a × b in row-vector order).
Affine operator*(const Affine& a, const Affine& b);

// Bounding box of the transformed rectangle, each coordinate rounded half away from zero.
Rect TransformRect(const Rect& in, const Affine& m);
Point TransformPoint(Point in, const Affine& m);

// Where a w x h picture goes when anchor point `anchor` (0 top-left .. 8 bottom-right, values
// outside 1..8 act as 0) is placed at (x, y).
Point AnchorPlace(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, int anchor);
// The anchored position on a layer of width x height: truncate(width * fx + 0.5), likewise y.
Point AnchorPoint(std::int32_t width, std::int32_t height, float fx, float fy);

// Re-anchoring of a child rectangle when its container changes size from (oldW, oldH) to
// (newW, newH). Ratios are single-precision floats, rounded with truncate(v + 0.5). A zero old size
// on an axis that is scaled leaves the rectangle as it is.
enum MapAbsoluteAnchor { kMapAbsNone = 0, kMapAbsRight = 1, kMapAbsBottom = 2, kMapAbsRightBottom = 3 };
enum MapRelativeAnchor {
  kMapRelTopLeft = 0, kMapRelTopCentre, kMapRelTopRight, kMapRelMiddleLeft, kMapRelCentre,
  kMapRelMiddleRight, kMapRelBottomLeft, kMapRelBottomCentre, kMapRelBottomRight
};
enum MapCompoundAnchor {
  kMapCompHCentre = 0, kMapCompVCentre = 1, kMapCompHCentreBottom = 2, kMapCompRightVCentre = 3
};
void MapRectAbsolute(int oldW, int oldH, int newW, int newH, Rect& rect, int anchor);
void MapRectRelative(int oldW, int oldH, int newW, int newH, Rect& rect, int anchor);
void MapRectCompound(int oldW, int oldH, int newW, int newH, Rect& rect, int anchor);

}  // namespace rk::e2d
