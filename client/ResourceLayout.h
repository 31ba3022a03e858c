// How the resource library's pictures map onto the shared image lists: cutting a strip into cells
// with the transparent key colour of each cell, and the face list's indexes.
#pragma once
#include <cstdint>
#include <string_view>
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

// The cells of a strip of width x height pixels (0xAARRGGBB, top-down), row by row as StripCells
// gives them: in each cell the pixels of its key colour (the RGB of its bottom-left pixel) become
// transparent (0) and every other pixel opaque. The part of a cell beyond the strip (a strip narrower
// or lower than a cell still gives cells in the other direction) is transparent, and a cell whose
// bottom-left pixel lies there keys nothing. Empty when the pixel count does not match the size.
std::vector<std::vector<std::uint32_t>> CutStripCells(const std::vector<std::uint32_t>& pixels, int width, int height,
                                                      int cellWidth, int cellHeight);

// What a resource's bytes are by their signature: a bitmap file ("BM" and room for its headers), a
// JPEG (FF D8 FF), a GIF ("GIF87a" or "GIF89a") or a PNG; None for anything else.
enum class PictureKind { None, Bitmap, Jpeg, Gif, Png };
PictureKind PictureKindOf(std::string_view bytes);

// Faces stored with the data module, before the cells of the UserHead strip.
inline constexpr int kStoredFaceCount = 14;
// Index into the face list for a login reply's face index; -1 when there is no such face.
int FaceListIndex(std::int32_t face, int faceListCount);

}  // namespace rk
