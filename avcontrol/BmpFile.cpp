/*
 * Converts between BGRX pictures, top row first, and BMP files whose rows may run the other way.
 * Encoding drops the X byte and pads each row; decoding checks the header and the size of the
 * pixel data before it touches a pixel.
 */
#include "avcontrol/BmpFile.h"

#include "shared/PacketIO.h"

namespace rk::av {
namespace {
constexpr int kMaxSide = 4096;
constexpr std::size_t kHeaderBytes = 14 + 40;
}  // namespace

std::string EncodeBmp24(const std::uint8_t* bgrx, int width, int height) {
  if (!bgrx || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return {};
  // Rounds a row up to a multiple of 4: width 5 gives 15 bytes, 15 + 3 = 18, and clearing the low
  // two bits leaves 16.
  const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
  const std::size_t image = stride * std::size_t(height);
  // The zero fill supplies the padding at row ends, which the pixel loop never writes.
  std::string file(kHeaderBytes + image, '\0');
  PacketWriter w(kHeaderBytes);
  w.U8(0, 'B');
  w.U8(1, 'M');
  w.U32(2, std::uint32_t(file.size()));
  w.U32(10, kHeaderBytes);
  w.U32(14, 40);
  w.I32(18, width);
  w.I32(22, height);
  w.U16(26, 1);
  w.U16(28, 24);
  w.U32(34, std::uint32_t(image));
  w.I32(38, 2835);  // 72 dpi
  w.I32(42, 2835);
  file.replace(0, kHeaderBytes, reinterpret_cast<const char*>(w.data()), kHeaderBytes);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = bgrx + std::size_t(height - 1 - y) * std::size_t(width) * 4;
    char* dst = file.data() + kHeaderBytes + std::size_t(y) * stride;
    for (int x = 0; x < width; ++x) {
      dst[x * 3] = char(src[x * 4]);
      dst[x * 3 + 1] = char(src[x * 4 + 1]);
      dst[x * 3 + 2] = char(src[x * 4 + 2]);
    }
  }
  return file;
}

bool DecodeBmp24(std::string_view file, std::vector<std::uint8_t>& bgrx, int& width, int& height) {
  PacketReader r(file);
  if (file.size() < kHeaderBytes || r.U8(0) != 'B' || r.U8(1) != 'M') return false;
  const std::uint32_t offset = r.U32(10);
  const std::int32_t w = r.I32(18), h = r.I32(22);
  if (r.U32(14) < 40 || r.U16(26) != 1 || r.U16(28) != 24 || r.U32(30) != 0) return false;
  const bool topDown = h < 0;
  // Widened to 64 bits before negating, because the lowest 32-bit height has no positive 32-bit
  // counterpart.
  const std::int64_t rows = topDown ? -std::int64_t(h) : h;
  if (w < 1 || w > kMaxSide || rows < 1 || rows > kMaxSide) return false;
  const std::uint64_t stride = (std::uint64_t(w) * 3 + 3) & ~std::uint64_t(3);
  // The loop below reads through a raw pointer, so this test is what keeps offset, which comes
  // from the file, within bounds.
  if (!r.Has(offset, stride * std::uint64_t(rows))) return false;
  // The outputs change only from here on; a refused file leaves them as they were.
  width = w;
  height = int(rows);
  bgrx.assign(std::size_t(w) * std::size_t(rows) * 4, 0);
  for (std::int64_t y = 0; y < rows; ++y) {
    const std::int64_t srcRow = topDown ? y : rows - 1 - y;
    const auto* src = reinterpret_cast<const std::uint8_t*>(file.data()) + offset + std::uint64_t(srcRow) * stride;
    std::uint8_t* dst = bgrx.data() + std::size_t(y) * std::size_t(w) * 4;
    for (int x = 0; x < w; ++x) {
      dst[x * 4] = src[x * 3];
      dst[x * 4 + 1] = src[x * 3 + 1];
      dst[x * 4 + 2] = src[x * 3 + 2];
    }
  }
  return true;
}

}  // namespace rk::av
