/*
 * Turns image, frame, tile, box and transformed drawing into calls on an ICanvas. Positions and
 * source rectangles are worked out here from the image's frame grid, and the simpler primitives
 * serve the larger ones: a nine-part box is made of tiled frames and single frames, a rotated
 * tiling of rotated draws. Primitives that need a transform combine it with the canvas's current
 * one and put that back when they end. A missing image gives 1, except for the centre of a box,
 * which may be absent; a request with nothing to draw gives 0.
 */
#include "engine2d/DrawPlan.h"

#include <algorithm>

namespace rk::e2d {

namespace {

// A negative frame stands for the whole image, which lets one helper serve both the image and the
// frame primitives.
Rect WholeSource(const ImageView& image, std::int64_t frame) {
  if (frame < 0) return {0, 0, image.grid.width, image.grid.height};
  return image.grid.FrameRect(static_cast<std::uint32_t>(frame));
}

std::int32_t Tiled(ICanvas& c, const ImageView* image, std::int64_t frame, const Rect& dst, const Size* tile,
                   std::uint8_t alpha) {
  if (!image) return 1;
  const Rect whole = WholeSource(*image, frame);
  const Size t = tile ? *tile : Size{whole.Width(), whole.Height()};
  std::int32_t result = 0;
  // The canvas can do the tiling in one call only when the tile is exactly the whole source. If it
  // declines by returning false, the tiles are drawn one by one below.
  if (!dst.Empty() && t.cx > 0 && t.cy > 0 && t.cx == whole.Width() && t.cy == whole.Height() &&
      c.DrawTiled(*image, frame, dst, AlphaColor(alpha), result)) {
    return result;
  }
  ForEachTile(dst, t, [&](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // Each piece takes its source from the top left of the frame, cut to the w x h that this tile
    // is given.
    const Rect src{whole.left, whole.top, whole.left + w, whole.top + h};
    const std::int32_t r = c.Draw(*image, src, static_cast<float>(x), static_cast<float>(y), AlphaColor(alpha));
    // The other tiles are still drawn after a failure; the last code other than 0 is returned.
    if (r != 0) result = r;
  });
  return result;
}

std::int32_t Frame(const ImageView* image, std::int64_t frame, Point pos, const Size* part, ICanvas& c,
                   std::uint8_t alpha) {
  if (!image) return 1;
  Rect src = WholeSource(*image, frame);
  // part sets the size taken from the frame's top-left corner and is not clipped to the frame.
  if (part) src = {src.left, src.top, src.left + part->cx, src.top + part->cy};
  return c.Draw(*image, src, static_cast<float>(pos.x), static_cast<float>(pos.y), AlphaColor(alpha));
}

// Restores the canvas transform when the primitive ends.
class SavedTransform {
 public:
  // Must be built before the primitive calls SetTransform, since it stores the transform found at
  // that moment. The destructor runs after the Draw in the return statement, and on early exits
  // too.
  explicit SavedTransform(ICanvas& c) : c_(c), saved_(c.GetTransform()) {}
  ~SavedTransform() { c_.SetTransform(saved_); }
  const Affine& saved() const { return saved_; }

 private:
  ICanvas& c_;
  Affine saved_;
};

}  // namespace

std::int32_t DrawPart(ICanvas& c, const ImageView* image, Point pos, const Rect& src, std::uint8_t alpha) {
  if (!image) return 1;
  return c.Draw(*image, src, static_cast<float>(pos.x), static_cast<float>(pos.y), AlphaColor(alpha));
}

std::int32_t DrawFramePart(ICanvas& c, const ImageView* image, std::uint32_t frame, Point pos, const Rect& src,
                           std::uint8_t alpha) {
  if (!image) return 1;
  const Rect f = image->grid.FrameRect(frame);
  // src counts from the frame's own corner: with the frame at (64, 0), the part (0, 0, 10, 10) is
  // read from (64, 0, 74, 10).
  return DrawPart(c, image, pos, src.Offset(f.left, f.top), alpha);
}

std::int32_t DrawImageAt(ICanvas& c, const ImageView* image, Point pos, const Size* part, std::uint8_t alpha) {
  return Frame(image, -1, pos, part, c, alpha);
}

std::int32_t DrawFrameAt(ICanvas& c, const ImageView* image, std::uint32_t frame, Point pos, const Size* part,
                         std::uint8_t alpha) {
  return Frame(image, frame, pos, part, c, alpha);
}

std::int32_t DrawImageAnchored(ICanvas& c, const ImageView* image, Size layer, float fx, float fy, int anchor,
                               std::uint8_t alpha) {
  if (!image) return 1;
  const Point at = AnchorPoint(layer.cx, layer.cy, fx, fy);
  // AnchorPlace gets the size of what is drawn, here the whole image; DrawFrameAnchored passes the
  // size of one frame instead.
  const Point pos = AnchorPlace(at.x, at.y, image->grid.width, image->grid.height, anchor);
  return DrawImageAt(c, image, pos, nullptr, alpha);
}

std::int32_t DrawFrameAnchored(ICanvas& c, const ImageView* image, std::uint32_t frame, Size layer, float fx,
                               float fy, int anchor, std::uint8_t alpha) {
  if (!image) return 1;
  const Point at = AnchorPoint(layer.cx, layer.cy, fx, fy);
  const Point pos = AnchorPlace(at.x, at.y, image->grid.FrameWidth(), image->grid.FrameHeight(), anchor);
  return DrawFrameAt(c, image, frame, pos, nullptr, alpha);
}

std::int32_t DrawImageTiled(ICanvas& c, const ImageView* image, const Rect& dst, const Size* tile,
                            std::uint8_t alpha) {
  return Tiled(c, image, -1, dst, tile, alpha);
}

std::int32_t DrawFrameTiled(ICanvas& c, const ImageView* image, std::uint32_t frame, const Rect& dst,
                            const Size* tile, std::uint8_t alpha) {
  return Tiled(c, image, frame, dst, tile, alpha);
}

// The parts are numbered row by row: 0, 2, 6 and 8 are the corners, 1, 3, 5 and 7 the edges, 4 the
// centre. Corners are drawn once at their own size, while edges and centre are tiled. With a box
// from 0 to 300 and corners 20 wide, the top edge fills 20 to 280.
std::int32_t DrawImageBox(ICanvas& c, const BoxDef& def, std::uint8_t alpha) {
  for (int i = 0; i < 9; ++i) {
    if (i != 4 && !def.parts[i].image) return 1;
  }
  // These read the image without a check, so they may run only after the loop above and not for
  // part 4, which can be null.
  auto fw = [&](int i) { return def.parts[i].image->grid.FrameWidth(); };
  auto fh = [&](int i) { return def.parts[i].image->grid.FrameHeight(); };
  const Rect& b = def.box;
  const std::int64_t w = b.Width(), h = b.Height();
  // A box too small for its corners side by side draws nothing, as the edges between them would
  // get a negative length. The sums are made in 64 bits so that they cannot overflow.
  if (w < std::int64_t{fw(0)} + fw(2) || w < std::int64_t{fw(6)} + fw(8) || h < std::int64_t{fh(0)} + fh(6) ||
      h < std::int64_t{fh(2)} + fh(8)) {
    return 0;
  }
  auto tile = [&](int i, const Rect& dst) { DrawFrameTiled(c, def.parts[i].image, def.parts[i].frame, dst, nullptr, alpha); };
  // The centre comes first, so edges and corners lie over it where they meet.
  if (def.parts[4].image) tile(4, def.centre);
  tile(1, {b.left + fw(0), b.top, b.right - fw(2), b.top + fh(1)});
  tile(7, {b.left + fw(6), b.bottom - fh(7), b.right - fw(8), b.bottom});
  tile(3, {b.left, b.top + fh(0), b.left + fw(3), b.bottom - fh(6)});
  tile(5, {b.right - fw(5), b.top + fh(2), b.right, b.bottom - fh(8)});
  auto corner = [&](int i, Point p) { DrawFrameAt(c, def.parts[i].image, def.parts[i].frame, p, nullptr, alpha); };
  corner(0, {b.left, b.top});
  corner(2, {b.right - fw(2), b.top});
  corner(6, {b.left, b.bottom - fh(6)});
  corner(8, {b.right - fw(8), b.bottom - fh(8)});
  return 0;
}

std::int32_t StretchImage(ICanvas& c, const ImageView* image, const Rect& dst, const Rect& src, std::uint8_t alpha) {
  if (!image) return 1;
  // Keeps the divisions below from dividing by zero, and a zero scale from being inverted in the
  // translation.
  if (src.Width() == 0 || src.Height() == 0 || dst.Width() == 0 || dst.Height() == 0) return 0;
  const float sx = static_cast<float>(dst.Width()) / static_cast<float>(src.Width());
  const float sy = static_cast<float>(dst.Height()) / static_cast<float>(src.Height());
  SavedTransform keep(c);
  // The offset is applied before the scaling, so it is divided by the scale first. Stretching 50
  // pixels to 200 at left 100 gives a scale of 4 and an offset of 25: source 0 lands on 100 and
  // source 50 on 300.
  c.SetTransform(Affine::Translation(dst.left / sx, dst.top / sy) * Affine::Scaling(sx, sy) * keep.saved());
  return c.Draw(*image, src, 0, 0, AlphaColor(alpha));
}

// corners holds the targets of the source's top-left, top-right and bottom-left corners; the
// fourth follows from them. With (0, 0), (100, 20) and (0, 50), the bottom right lands on (100,
// 70).
std::int32_t DrawImageToParl(ICanvas& c, const ImageView* image, const Point corners[3], const Rect& src,
                             std::uint8_t alpha) {
  if (!image) return 1;
  if (!corners || src.Width() == 0 || src.Height() == 0) return 0;
  const Affine edges{static_cast<float>(corners[1].x - corners[0].x), static_cast<float>(corners[1].y - corners[0].y),
                     static_cast<float>(corners[2].x - corners[0].x), static_cast<float>(corners[2].y - corners[0].y),
                     static_cast<float>(corners[0].x), static_cast<float>(corners[0].y)};
  // The source rectangle is first brought to the unit square, whose two sides the edges matrix
  // then lays along the sides of the parallelogram.
  const Affine m = Affine::Translation(static_cast<float>(-src.left), static_cast<float>(-src.top)) *
                   Affine::Scaling(1.0f / src.Width(), 1.0f / src.Height()) * edges;
  // Corners on one line span no area, so there is nothing to draw.
  if (m.Singular()) return 0;
  SavedTransform keep(c);
  c.SetTransform(m * keep.saved());
  // Drawn at its own source position, because the matrix expects source coordinates and takes
  // src.left and src.top off again.
  return c.Draw(*image, src, static_cast<float>(src.left), static_cast<float>(src.top), AlphaColor(alpha));
}

// centre is in the same coordinates as pos, not relative to the image. The shift is applied after
// the turn and so is not rotated: centre (50, 50) with shift (10, 0) ends at (60, 50) whatever the
// angle.
std::int32_t DrawRotatedAt(ICanvas& c, const ImageView* image, std::int64_t frame, Point pos, Point centre,
                           float degrees, Size shift, std::uint8_t alpha) {
  if (!image) return 1;
  const float angle = degrees / 180.0f * 3.1415925f;
  SavedTransform keep(c);
  c.SetTransform(Affine::Translation(static_cast<float>(-centre.x), static_cast<float>(-centre.y)) *
                 Affine::Rotation(angle) *
                 Affine::Translation(static_cast<float>(centre.x + shift.cx), static_cast<float>(centre.y + shift.cy)) *
                 keep.saved());
  return c.Draw(*image, WholeSource(*image, frame), static_cast<float>(pos.x), static_cast<float>(pos.y),
                AlphaColor(alpha));
}

std::int32_t DrawRotatedTiled(ICanvas& c, const ImageView* image, std::int64_t frame, const Rect& dst, Point centre,
                              float degrees, Size shift, std::uint8_t alpha) {
  if (!image) return 1;
  const Rect whole = WholeSource(*image, frame);
  std::int32_t result = 0;
  ForEachTile(dst, {whole.Width(), whole.Height()}, [&](std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
    // Every tile turns about the same centre, so the tiling rotates as one sheet. Each call
    // restores the transform, so the angles do not add up from tile to tile.
    const std::int32_t r = DrawRotatedAt(c, image, frame, {x, y}, centre, degrees, shift, alpha);
    if (r != 0) result = r;
  });
  return result;
}

}  // namespace rk::e2d
