/*
 * Cuts pictures into equal cells of 32-bit pixels and shows them in two ways. AddStrip and AddCell
 * append to cells_, which stays the master copy; Draw makes a short-lived bitmap from one cell and
 * blends it, while Handle copies cells into a system image list on demand. handleCount_ marks how
 * many cells have been passed to that list, so cells added later get there at the next Handle
 * call.
 */
#include "ui/win/ImageList.h"

#include "ui/win/Picture.h"

namespace rk::ui {
namespace {

// The negative height makes the bitmap top-down like the cells, and 32-bit rows have no padding,
// so one memcpy fits when px holds w * h pixels. The caller deletes the bitmap.
HBITMAP CellBitmap(const std::vector<std::uint32_t>& px, int w, int h, void** bitsOut = nullptr) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bmp) memcpy(bits, px.data(), px.size() * 4);
  if (bitsOut) *bitsOut = bits;
  return bmp;
}

}  // namespace

ImageList::~ImageList() {
  if (handle_) ImageList_Destroy(handle_);
}

int ImageList::AddStrip(const std::string& bytes, COLORREF keyColor) {
  if (cellW_ <= 0 || cellH_ <= 0) return 0;
  Picture pic;
  if (!pic.LoadFromBytes(bytes)) return 0;
  const bool isBmp = bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M';
  std::vector<std::uint32_t> px = pic.Pixels();
  const int w = pic.width(), h = pic.height();
  if (isBmp && keyColor != CLR_NONE) {
    std::uint32_t key;
    if (keyColor == CLR_DEFAULT) {
      // Rows run top-down, so the bottom-left pixel of a 48 x 16 strip is at 15 * 48 = 720.
      key = px[static_cast<size_t>(h - 1) * w] & 0xFFFFFF;
    } else {
      // COLORREF keeps red in its low byte, the pixels in bits 16 to 23: RGB(255, 0, 128) becomes
      // 0xFF0080.
      key = (GetRValue(keyColor) << 16) | (GetGValue(keyColor) << 8) | GetBValue(keyColor);
    }
    for (auto& p : px) p = (p & 0xFFFFFF) == key ? 0 : (p | 0xFF000000u);
  }
  // A remainder narrower than a cell is dropped: 70 / 16 gives 4 cells.
  const int n = w / cellW_;
  for (int c = 0; c < n; ++c) {
    std::vector<std::uint32_t> cell(static_cast<size_t>(cellW_) * cellH_, 0);
    // When the picture is lower than a cell, the remaining rows stay 0, fully transparent.
    for (int y = 0; y < cellH_ && y < h; ++y)
      for (int x = 0; x < cellW_; ++x)
        cell[static_cast<size_t>(y) * cellW_ + x] = px[static_cast<size_t>(y) * w + c * cellW_ + x];
    cells_.push_back(std::move(cell));
  }
  return n;
}

int ImageList::AddCell(std::vector<std::uint32_t> pixels) {
  if (cellW_ <= 0 || cellH_ <= 0 || pixels.size() != static_cast<size_t>(cellW_) * static_cast<size_t>(cellH_)) return -1;
  cells_.push_back(std::move(pixels));
  return count() - 1;
}

// A bad index gives an empty vector. The reference lasts only until cells are added, since cells_
// may then move.
const std::vector<std::uint32_t>& ImageList::Cell(int index) const {
  static const std::vector<std::uint32_t> none;
  return index >= 0 && index < count() ? cells_[static_cast<size_t>(index)] : none;
}

void ImageList::Draw(HDC dc, int index, int x, int y) const {
  if (index < 0 || index >= count()) return;
  HBITMAP bmp = CellBitmap(cells_[static_cast<size_t>(index)], cellW_, cellH_);
  if (!bmp) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, x, y, cellW_, cellH_, mem, 0, 0, cellW_, cellH_, bf);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

HIMAGELIST ImageList::Handle() {
  if (!handle_) handle_ = ImageList_Create(cellW_, cellH_, ILC_COLOR32, count(), 8);
  for (; handle_ && handleCount_ < count(); ++handleCount_) {
    HBITMAP bmp = CellBitmap(cells_[static_cast<size_t>(handleCount_)], cellW_, cellH_);
    ImageList_Add(handle_, bmp, nullptr);
    DeleteObject(bmp);
  }
  return handle_;
}

}  // namespace rk::ui
