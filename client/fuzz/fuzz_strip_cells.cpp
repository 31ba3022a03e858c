// Any sizes and pixels as a strip cut into cells, and any bytes as a picture resource's signature.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "client/ResourceLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)rk::PictureKindOf(std::string_view(reinterpret_cast<const char*>(data), size));
  if (size < 4) return 0;
  const int width = data[0] % 64, height = data[1] % 64, cellW = data[2] % 80 - 8, cellH = data[3] % 80 - 8;
  std::vector<std::uint32_t> pixels;
  for (std::size_t i = 4; i + 4 <= size; i += 4)
    pixels.push_back(static_cast<std::uint32_t>(data[i]) | static_cast<std::uint32_t>(data[i + 1]) << 8 |
                     static_cast<std::uint32_t>(data[i + 2]) << 16 | static_cast<std::uint32_t>(data[i + 3]) << 24);
  // A matching pixel count half of the time, so that the cutting itself runs.
  if (data[0] & 0x80) pixels.resize(static_cast<std::size_t>(width) * height, 0xFF123456u);
  const auto cells = rk::CutStripCells(pixels, width, height, cellW, cellH);
  const auto expected = rk::StripCells(width, height, cellW, cellH);
  if (pixels.size() == static_cast<std::size_t>(width) * height && cells.size() != expected.size()) __builtin_trap();
  for (const auto& cell : cells) {
    if (cell.size() != static_cast<std::size_t>(cellW) * cellH) __builtin_trap();
    for (std::uint32_t p : cell)
      if (p != 0 && (p >> 24) != 0xFF) __builtin_trap();
  }
  return 0;
}
