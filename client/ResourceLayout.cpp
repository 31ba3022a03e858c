/*
 * Turns the pixels of a picture strip into separate cell images, and classifies raw picture bytes
 * and face indexes. StripCells works out only the geometry; CutStripCells takes those rectangles
 * and copies the pixels, applying each cell's own transparent key. Nothing here keeps state, and
 * unusable input comes back as an empty list, None or -1.
 */
#include "client/ResourceLayout.h"

namespace rk {

std::vector<StripCell> StripCells(int width, int height, int cellWidth, int cellHeight) {
  std::vector<StripCell> cells;
  if (width <= 0 || height <= 0 || cellWidth <= 0 || cellHeight <= 0) return cells;
  // A direction is split only when the strip is strictly longer than a cell and an exact multiple
  // of it. A 64x16 strip with 16x16 cells is split across but not down, which gives 4 columns and
  // 1 row.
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
      // Rows run top-down, so the last row of the cell is its bottom. In a 32x8 strip with 16x16
      // cells this is y = 15, beyond the strip, so callers must check it before reading a pixel.
      cell.keyY = cell.y + cellHeight - 1;
      cells.push_back(cell);
    }
  return cells;
}

std::vector<std::vector<std::uint32_t>> CutStripCells(const std::vector<std::uint32_t>& pixels, int width, int height,
                                                      int cellWidth, int cellHeight) {
  std::vector<std::vector<std::uint32_t>> out;
  // The product is taken in 64 bits so that a large size cannot wrap and match by chance. The
  // index in the pixel reader below relies on this check.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height))
    return out;
  const auto cells = StripCells(width, height, cellWidth, cellHeight);
  out.reserve(cells.size());
  // A strip narrower (or lower) than a cell still gives cells in the other direction: the part of
  // such a cell outside the strip is transparent, and when that part holds its bottom-left pixel,
  // the key is that transparent pixel and no pixel of the strip matches it.
  const auto inside = [&](int x, int y) { return x < width && y < height; };
  // Alpha is masked off, so key matching compares RGB alone.
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu; };
  for (const auto& cell : cells) {
    const bool keyed = inside(cell.keyX, cell.keyY);
    const std::uint32_t key = keyed ? at(cell.keyX, cell.keyY) : 0;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(cellWidth) * cellHeight, 0);
    for (int y = 0; y < cellHeight && cell.y + y < height; ++y)
      for (int x = 0; x < cellWidth && cell.x + x < width; ++x) {
        const std::uint32_t p = at(cell.x + x, cell.y + y);
        // With key 0xFF00FF, a pixel 0x00FF00FF becomes 0 and 0x00123456 becomes 0xFF123456.
        px[static_cast<std::size_t>(y) * cellWidth + x] = keyed && p == key ? 0 : (p | 0xFF000000u);
      }
    out.push_back(std::move(px));
  }
  return out;
}

PictureKind PictureKindOf(std::string_view bytes) {
  // substr clips to what is there, so input shorter than a signature compares unequal instead of
  // being read past its end.
  const auto starts = [&](std::string_view sig) { return bytes.substr(0, sig.size()) == sig; };
  if (starts("BM") && bytes.size() >= 14 + 12) return PictureKind::Bitmap;  // file header + core header
  if (starts("\xFF\xD8\xFF")) return PictureKind::Jpeg;
  if (starts("GIF87a") || starts("GIF89a")) return PictureKind::Gif;
  if (starts(std::string_view("\x89PNG\r\n\x1A\n", 8))) return PictureKind::Png;
  return PictureKind::None;
}

int FaceListIndex(std::int32_t face, int faceListCount) {
  return face >= 0 && face < faceListCount ? static_cast<int>(face) : -1;
}

}  // namespace rk
