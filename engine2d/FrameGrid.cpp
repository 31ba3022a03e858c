/*
 * Turns a frame number into the pixel where its column or row starts, saturating at the 32-bit
 * limits.
 */
#include "engine2d/FrameGrid.h"

namespace rk::e2d {

namespace {
std::int32_t Clamp32(std::int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}
}  // namespace

std::int32_t FrameGrid::FrameX(std::uint32_t n) const {
  // Multiplying before dividing spreads the remainder: width 11 and across 3 put frame 2 at 7, not
  // 6.
  return Clamp32(static_cast<std::int64_t>(n % across) * width / static_cast<std::int64_t>(across));
}

std::int32_t FrameGrid::FrameY(std::uint32_t n) const {
  return Clamp32(static_cast<std::int64_t>(n / across) * height / static_cast<std::int64_t>(down));
}

}  // namespace rk::e2d
