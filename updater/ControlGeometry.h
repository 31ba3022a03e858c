// The drawing arithmetic of the updater window's controls, kept apart from GDI+ so that it can be
// checked on its own: progress bar position, three-slice bars, the slide show's two parts.
#pragma once
#include <cstdint>
#include <vector>

namespace rk::updater {

// The bar position for a fraction: rounded, clamped to [0, maximum].
std::uint32_t ProgressPositionFor(float fraction, std::uint32_t maximum);

struct SliceDraw {
  int frame;  // 0 left cap, 1 middle tile, 2 right cap
  int x;
};
// Frames of a three-slice bar of the given width drawn from x0 (frame width fw): caps at both ends,
// middle tiles between them; a width below fw draws nothing.
std::vector<SliceDraw> ThreeSliceFrames(int frameWidth, int x0, int width);

struct SlidePart {
  std::size_t slide;
  int sourceX, sourceWidth;
  int destX;
  int opacity;  // 0..255
};
// What the slide show draws at an offset: the current slide sliding out and fading, the next one
// sliding in from the right.
std::vector<SlidePart> SlideParts(std::uint32_t offset, int width, const std::vector<int>& slideWidths);

}  // namespace rk::updater
