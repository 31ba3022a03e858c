// Equal cells of one picture: a BMP strip whose key colour (the bottom-left pixel, or one given) is
// transparent, or a PNG or GIF with its own alpha. Cells are 32-bit premultiplied; Draw blends one;
// an HIMAGELIST is made when a system control needs one.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rk::ui {

class ImageList {
 public:
  ImageList(int cellWidth, int cellHeight) : cellW_(cellWidth), cellH_(cellHeight) {}
  ~ImageList();
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;

  // Adds the cells of a picture (left to right); keyColor CLR_DEFAULT takes the bottom-left pixel of
  // a BMP, CLR_NONE keeps every pixel. Returns the number of cells added (0 for a bad picture).
  int AddStrip(const std::string& bytes, COLORREF keyColor = CLR_DEFAULT);
  // Adds one cell of cellWidth x cellHeight 32-bit premultiplied pixels, top-down; its index, or -1
  // when the pixel count does not fit the cell size.
  int AddCell(std::vector<std::uint32_t> pixels);
  int count() const { return static_cast<int>(cells_.size()); }
  int cellWidth() const { return cellW_; }
  int cellHeight() const { return cellH_; }
  const std::vector<std::uint32_t>& Cell(int index) const;
  void Draw(HDC dc, int index, int x, int y) const;
  HIMAGELIST Handle();

 private:
  int cellW_, cellH_;
  std::vector<std::vector<std::uint32_t>> cells_;
  HIMAGELIST handle_ = nullptr;
  int handleCount_ = 0;
};

}  // namespace rk::ui
