/*
 * Draws a 320 x 240 picture as a pure function of two numbers and reads those numbers back from
 * the pixels. RenderPattern paints in layers, each over the last: bars, grey lower part, square,
 * then code cells, so the order of the fills matters. ReadPatternCode relies on the same cell
 * constants, so a change to the layout moves writer and reader together.
 */
#include "avcontrol/TestPattern.h"

#include <cstring>

namespace rk::av {
namespace {

constexpr int kBarsBottom = 192;   // colour bars above, code rows below
constexpr int kSquare = 32;
constexpr int kCellWidth = kPictureWidth / 32;
constexpr int kRowTop[2] = {200, 220};
constexpr int kRowHeight = 14;

// White, yellow, cyan, green, magenta, red, blue, black as 0xRRGGBB.
constexpr std::uint32_t kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                                    0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

void Put(std::uint8_t* out, int x, int y, std::uint32_t rgb) {
  std::uint8_t* p = out + (std::size_t(y) * kPictureWidth + x) * 4;
  p[0] = std::uint8_t(rgb);
  p[1] = std::uint8_t(rgb >> 8);
  p[2] = std::uint8_t(rgb >> 16);
  p[3] = 0;
}

void Fill(std::uint8_t* out, int x0, int y0, int x1, int y1, std::uint32_t rgb) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Put(out, x, y, rgb);
}

}  // namespace

void RenderPattern(std::uint32_t tag, std::uint32_t n, std::uint8_t* out) {
  for (int i = 0; i < 8; ++i) Fill(out, i * 40, 0, i * 40 + 40, kBarsBottom, kBars[i]);
  Fill(out, 0, kBarsBottom, kPictureWidth, kPictureHeight, 0x404040);
  // The square runs along a track of (320 - 32) / 8 = 36 positions, left to right, then again.
  const int steps = (kPictureWidth - kSquare) / 8;
  const int sx = int(n % std::uint32_t(steps)) * 8;
  // Each full run steps the square down 8 px, over four heights: n = 35 gives x 280, y 80 and n =
  // 36 gives x 0, y 88. Its lowest edge is 104 + 32 = 136, well above the code rows.
  const int sy = 80 + int((n / std::uint32_t(steps)) % 4) * 8;
  Fill(out, sx, sy, sx + kSquare, sy + kSquare, 0x808080);
  const std::uint32_t rows[2] = {n, tag};
  for (int r = 0; r < 2; ++r)
    for (int bit = 0; bit < 32; ++bit) {
      const bool on = (rows[r] >> (31 - bit)) & 1u;
      // A cell is 10 px wide and its fill 8, so grey stays visible between neighbours.
      Fill(out, bit * kCellWidth + 1, kRowTop[r], bit * kCellWidth + kCellWidth - 1, kRowTop[r] + kRowHeight,
           on ? 0xFFFFFF : 0x000000);
    }
}

std::vector<std::uint8_t> MakePattern(std::uint32_t tag, std::uint32_t n) {
  std::vector<std::uint8_t> out(kPictureBytes);
  RenderPattern(tag, n, out.data());
  return out;
}

bool ReadPatternCode(const std::uint8_t* bgrx, int width, int height, std::uint32_t& n, std::uint32_t& tag) {
  if (!bgrx || width != kPictureWidth || height != kPictureHeight) return false;
  std::uint32_t rows[2] = {0, 0};
  for (int r = 0; r < 2; ++r)
    for (int bit = 0; bit < 32; ++bit) {
      // Samples the middle of the cell, x = 5, 15, 25 and so on, away from the borders.
      const int x = bit * kCellWidth + kCellWidth / 2, y = kRowTop[r] + kRowHeight / 2;
      const std::uint8_t* p = bgrx + (std::size_t(y) * kPictureWidth + x) * 4;
      const int level = (p[0] + p[1] + p[2]) / 3;
      if (level > 64 && level < 192) return false;
      rows[r] = rows[r] << 1 | (level >= 192 ? 1u : 0u);
    }
  // Written only once all 64 cells have been read, so a false return leaves n and tag untouched.
  n = rows[0];
  tag = rows[1];
  return true;
}

}  // namespace rk::av
