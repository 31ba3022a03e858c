#include "client/ResourceLayout.h"

namespace rk {

std::vector<StripCell> StripCells(int width, int height, int cellWidth, int cellHeight) {
  std::vector<StripCell> cells;
  if (width <= 0 || height <= 0 || cellWidth <= 0 || cellHeight <= 0) return cells;
  const bool across = cellWidth < width && width % cellWidth == 0;
  const bool down = cellHeight < height && height % cellHeight == 0;
  if (!across && !down) return cells;
  const int columns = across ? width / cellWidth : 1;
  const int rows = down ? height / cellHeight : 1;
  cells.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      StripCell cell;
      cell.x = c * cellWidth;
      cell.y = r * cellHeight;
      cell.keyX = cell.x;
      cell.keyY = cell.y + cellHeight - 1;
      cells.push_back(cell);
    }
  return cells;
}

int FaceListIndex(std::int32_t face, int faceListCount) {
  return face >= 0 && face < faceListCount ? static_cast<int>(face) : -1;
}

}  // namespace rk
