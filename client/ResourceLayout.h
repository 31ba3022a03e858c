// How the resource library's pictures map onto the shared image lists: cutting a strip into cells
// with the transparent key colour of each cell, and the face list's indexes.
#pragma once
#include <cstdint>
#include <vector>

namespace rk {

struct StripCell {
  int x = 0, y = 0;        // top-left corner of the cell in the strip
  int keyX = 0, keyY = 0;  // the pixel whose colour is transparent in the cell: its bottom-left one
};

// The cells of a width x height strip for cells of cellWidth x cellHeight, row by row. Columns:
// width / cellWidth when the strip is wider than a cell and a multiple of it, else 1; rows the same.
// Empty unless the strip is more than one cell in some direction (a single cell, a size that is not
// a multiple, or one smaller than a cell gives nothing).
std::vector<StripCell> StripCells(int width, int height, int cellWidth, int cellHeight);

// Faces stored with the data module, before the cells of the UserHead strip.
inline constexpr int kStoredFaceCount = 14;
// Index into the face list for a login reply's face index; -1 when there is no such face.
int FaceListIndex(std::int32_t face, int faceListCount);

}  // namespace rk
