/*
 * Stateless functions turn a fraction, a bar width or a slide offset into numbers to draw; the two
 * list builders return nothing for unusable sizes.
 */
#include "updater/ControlGeometry.h"

#include <algorithm>
#include <cmath>

namespace rk::updater {

std::uint32_t ProgressPositionFor(float fraction, std::uint32_t maximum) {
  const double p = std::floor(static_cast<double>(fraction) * maximum + 0.5);
  if (!(p > 0)) return 0;  // NaN and negatives
  // Tested before the cast, which is undefined for a double out of range.
  if (p >= maximum) return maximum;
  return static_cast<std::uint32_t>(p);
}

std::vector<SliceDraw> ThreeSliceFrames(int fw, int x0, int width) {
  std::vector<SliceDraw> out;
  if (fw <= 0) return out;
  const int end = x0 + width;
  int x = x0;
  if (fw <= width) {
    out.push_back({0, x0});
    x = x0 + fw;
  }
  // The last tile may run under the right cap, which is pushed later: fw 10, width 35 gives tiles
  // at 10 and 20, cap at 25.
  for (; x + fw < end; x += fw) out.push_back({1, x});
  if (fw <= width) out.push_back({2, end - fw});
  return out;
}

std::vector<SlidePart> SlideParts(std::uint32_t offset, int width, const std::vector<int>& widths) {
  std::vector<SlidePart> out;
  if (width <= 0 || widths.empty()) return out;
  const std::uint64_t cycle = static_cast<std::uint64_t>(width) * widths.size();
  // Width 100, three slides, offset 250: slide 2 is half out, slide 0 enters at x 50, both at
  // opacity 127.
  std::uint64_t d = offset % cycle;
  const std::size_t current = static_cast<std::size_t>(d / width);
  const int into = static_cast<int>(d % width);
  const double share = static_cast<double>(into) / width;
  if (into < widths[current])
    out.push_back({current, into, widths[current] - into, 0, static_cast<int>((1.0 - share) * 255)});
  if (into != 0) {
    const std::size_t next = (current + 1) % widths.size();
    out.push_back({next, 0, std::min(into, widths[next]), width - into, static_cast<int>(share * 255)});
  }
  return out;
}

}  // namespace rk::updater
