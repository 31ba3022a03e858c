/*
 * Computes positions in a scrolled icon grid: the column count taken from the width drives the row
 * count, the cell positions and the hit test, and spacings below 1 count as 1, which keeps the
 * divisions valid.
 */
#include "client/IconGridLayout.h"

#include <algorithm>
#include <cstdint>

namespace rk {

int IconGridLayout::Columns() const {
  const int sx = std::max(spacingX, 1);
  return std::max(width / sx, 1);
}

int IconGridLayout::ContentHeight() const {
  if (count <= 0) return 0;
  // Rounds up to whole rows: 7 items in 3 columns give (7 + 2) / 3 = 3.
  const std::int64_t rows = (static_cast<std::int64_t>(count) + Columns() - 1) / Columns();
  return static_cast<int>(std::min<std::int64_t>(rows * std::max(spacingY, 1), INT32_MAX));
}

IconCell IconGridLayout::Cell(int index) const {
  const int sx = std::max(spacingX, 1), sy = std::max(spacingY, 1), cols = Columns();
  return {index % cols * sx, index / cols * sy - scrollY, sx, sy};
}

int IconGridLayout::ItemAt(int x, int y) const {
  const int sx = std::max(spacingX, 1), sy = std::max(spacingY, 1), cols = Columns();
  const std::int64_t contentY = static_cast<std::int64_t>(y) + scrollY;
  // A negative contentY must go before the division, which rounds toward zero and would put -1 in
  // row 0.
  if (x < 0 || contentY < 0 || x >= cols * sx) return -1;
  const std::int64_t index = contentY / sy * cols + x / sx;
  return index < count ? static_cast<int>(index) : -1;
}

int IconGridLayout::MaxScroll(int clientHeight) const { return std::max(ContentHeight() - clientHeight, 0); }

}  // namespace rk
