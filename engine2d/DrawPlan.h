// The drawing primitives of layers, planned over a canvas seam: the Win32 canvas draws through the
// engine's sprite, tests record the calls. Every primitive returns the canvas's result (0 success),
// 1 for a null image; degenerate sizes (zero tile or source, a box smaller than its corners) draw
// nothing and return 0.
#pragma once
#include <algorithm>
#include <cstdint>

#include "engine2d/FrameGrid.h"
#include "engine2d/Geometry.h"

namespace rk::e2d {

// What a primitive needs of an image: its texture (opaque to the core, may be null) and its grid.
struct ImageView {
  const void* texture = nullptr;
  FrameGrid grid;
  // The platform's textures of single frames (opaque to the core, may be null): what lets a canvas
  // tile a frame with one wrapped quad.
  const void* frames = nullptr;
};

class ICanvas {
 public:
  virtual ~ICanvas() = default;
  // Draws src of the image with its top-left at (x, y) under the current transform.
  virtual std::int32_t Draw(const ImageView& image, const Rect& src, float x, float y, std::uint32_t color) = 0;
  virtual Affine GetTransform() = 0;
  virtual void SetTransform(const Affine& m) = 0;
  // Tiles dst with whole copies of the image (frame < 0) or of a frame, remainders reduced, exactly
  // as one Draw per tile would; false when this canvas cannot (the caller then draws every tile).
  virtual bool DrawTiled(const ImageView& image, std::int64_t frame, const Rect& dst, std::uint32_t color,
                         std::int32_t& result) {
    return false;
  }
  // GBK text through a font (opaque to the core: the engine's font object); 1 without font.
  virtual std::int32_t DrawGbkText(const void* font, const char* text, int count, const Rect& rect,
                                std::uint32_t format, std::uint32_t color) {
    return 1;
  }
};

// (alpha << 24) | 0x00FFFFFF: the image's colours unchanged, alpha scaled.
inline std::uint32_t AlphaColor(std::uint8_t alpha) { return std::uint32_t{alpha} << 24 | 0x00FFFFFFu; }

std::int32_t DrawPart(ICanvas& c, const ImageView* image, Point pos, const Rect& src, std::uint8_t alpha);
// src relative to the frame's origin.
std::int32_t DrawFramePart(ICanvas& c, const ImageView* image, std::uint32_t frame, Point pos, const Rect& src,
                           std::uint8_t alpha);
// The whole image, or its top-left part.
std::int32_t DrawImageAt(ICanvas& c, const ImageView* image, Point pos, const Size* part, std::uint8_t alpha);
std::int32_t DrawFrameAt(ICanvas& c, const ImageView* image, std::uint32_t frame, Point pos, const Size* part,
                         std::uint8_t alpha);
// Anchored on a layer of layerW x layerH at the fractions (fx, fy).
std::int32_t DrawImageAnchored(ICanvas& c, const ImageView* image, Size layer, float fx, float fy, int anchor,
                               std::uint8_t alpha);
std::int32_t DrawFrameAnchored(ICanvas& c, const ImageView* image, std::uint32_t frame, Size layer, float fx,
                               float fy, int anchor, std::uint8_t alpha);
// Tiles dst with the image (frame) or with its top-left tile; remainders are drawn reduced.
std::int32_t DrawImageTiled(ICanvas& c, const ImageView* image, const Rect& dst, const Size* tile,
                            std::uint8_t alpha);
std::int32_t DrawFrameTiled(ICanvas& c, const ImageView* image, std::uint32_t frame, const Rect& dst,
                            const Size* tile, std::uint8_t alpha);

struct BoxPart {
  const ImageView* image = nullptr;
  std::uint32_t frame = 0;
};
// Parts in grid order: top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right.
struct BoxDef {
  BoxPart parts[9];
  Rect box;
  Rect centre;
};
// Nine-grid box: a null centre is left out; any other null part: 1, nothing drawn.
std::int32_t DrawImageBox(ICanvas& c, const BoxDef& def, std::uint8_t alpha);

std::int32_t StretchImage(ICanvas& c, const ImageView* image, const Rect& dst, const Rect& src, std::uint8_t alpha);
// src mapped so that its top-left, top-right and bottom-left corners land on corners[0..2].
std::int32_t DrawImageToParl(ICanvas& c, const ImageView* image, const Point corners[3], const Rect& src,
                             std::uint8_t alpha);
// Rotated by degrees about centre, then shifted; frame < 0 draws the whole image.
std::int32_t DrawRotatedAt(ICanvas& c, const ImageView* image, std::int64_t frame, Point pos, Point centre,
                           float degrees, Size shift, std::uint8_t alpha);
// dst tiled like DrawImageTiled, every tile drawn rotated as above.
std::int32_t DrawRotatedTiled(ICanvas& c, const ImageView* image, std::int64_t frame, const Rect& dst, Point centre,
                              float degrees, Size shift, std::uint8_t alpha);

// Every tile of dst for a tile size: full tiles, the right column, the bottom row and the corner
// reduced. Calls f(x, y, w, h) for each, row by row. Nothing for an empty dst or a zero tile.
template <typename F>
void ForEachTile(const Rect& dst, Size tile, F&& f) {
  if (dst.Empty() || tile.cx <= 0 || tile.cy <= 0) return;
  for (std::int64_t y = dst.top; y < dst.bottom; y += tile.cy) {
    const std::int32_t h = static_cast<std::int32_t>(std::min<std::int64_t>(tile.cy, dst.bottom - y));
    for (std::int64_t x = dst.left; x < dst.right; x += tile.cx) {
      const std::int32_t w = static_cast<std::int32_t>(std::min<std::int64_t>(tile.cx, dst.right - x));
      f(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), w, h);
    }
  }
}

}  // namespace rk::e2d
