// Rectangles, points and sizes of the engine's exported classes, laid out exactly as the Win32
// RECT, POINT and SIZE they derive from (so that a CRect passes wherever a RECT* is taken).
#pragma once
#include <windows.h>

// Value types that add constructors, comparison and small arithmetic to the Win32 structs, with no
// fields or virtual functions of their own. The converting constructors let a plain struct pass
// where one of these classes is expected. Rectangles are half-open, and no method puts reversed
// edges back in order.
class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(LONG px, LONG py) : POINT{px, py} {}
  CPoint(const POINT& p) : POINT(p) {}  // NOLINT: converts like the Win32 type
  void Offset(LONG dx, LONG dy) {
    x += dx;
    y += dy;
  }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(LONG w, LONG h) : SIZE{w, h} {}
  CSize(const SIZE& s) : SIZE(s) {}  // NOLINT
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const SIZE& o) const { return !(*this == o); }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT
  CRect(const POINT& topLeft, const SIZE& size)
      : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  // Negative when the edges are reversed: left 10 and right 4 give -6.
  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Reversed edges count as empty, just as zero width or height does.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  // In {0, 0, 10, 10} the point (9, 9) is inside and (10, 10) is not, so adjoining rectangles
  // share no point.
  bool PtInRect(const POINT& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void OffsetRect(LONG dx, LONG dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  // Both sides move, so the width changes by twice dx; dx -6 on a width of 10 leaves -2.
  void InflateRect(LONG dx, LONG dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  bool operator==(const RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const RECT& o) const { return !(*this == o); }
};

// Adding a field or virtual function to a class stops the build here.
static_assert(sizeof(CPoint) == sizeof(POINT) && alignof(CPoint) == alignof(POINT));
static_assert(sizeof(CSize) == sizeof(SIZE) && alignof(CSize) == alignof(SIZE));
static_assert(sizeof(CRect) == sizeof(RECT) && alignof(CRect) == alignof(RECT));
