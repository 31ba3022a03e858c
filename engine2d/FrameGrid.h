// The frame grid of an image divided into equal frames (sprite sheets), counted row by row from 0.
#pragma once
#include <cstdint>

#include "engine2d/Geometry.h"

namespace rk::e2d {

struct FrameGrid {
  std::int32_t width = 0, height = 0;
  std::uint32_t across = 1, down = 1;

  FrameGrid() = default;
  // Counts of 0 are taken as 1.
  FrameGrid(std::int32_t w, std::int32_t h, std::uint32_t x, std::uint32_t y)
      : width(w), height(h), across(x ? x : 1), down(y ? y : 1) {}

  std::int32_t FrameWidth() const { return static_cast<std::int32_t>(width / static_cast<std::int64_t>(across)); }
  std::int32_t FrameHeight() const { return static_cast<std::int32_t>(height / static_cast<std::int64_t>(down)); }
  std::uint32_t Frames() const { return across * down; }
  // (n mod across) * width / across and (n div across) * height / down, in 64-bit.
  std::int32_t FrameX(std::uint32_t n) const;
  std::int32_t FrameY(std::uint32_t n) const;
  Rect FrameRect(std::uint32_t n) const {
    const std::int32_t x = FrameX(n), y = FrameY(n);
    return {x, y, x + FrameWidth(), y + FrameHeight()};
  }
};

}  // namespace rk::e2d
