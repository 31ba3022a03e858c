// An icon grid: spaced cells with a picture and a caption, one selected, the item at a point, hover
// and press events with the mouse keys, and a vertical scroll bar. Layout is IconGridLayout's.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/IconGridLayout.h"
#include "ui/win/Control.h"

namespace rk {

class IconGrid : public ui::Control {
 public:
  explicit IconGrid(ui::Control* parent);

  void SetSpacing(int x, int y);
  void SetPictureWidth(int w) { pictureW_ = w; Invalidate(); }  // centres the default picture
  // Scroll bar steps in pixels: arrows (0: a row) and page (0: the client height).
  void SetScrollSteps(int line, int page) { lineStep_ = line; pageStep_ = page; }
  int scrollY() const { return scrollY_; }
  int AddItem(const std::string& caption, int picture, std::intptr_t data = 0);
  void Clear();
  int count() const { return static_cast<int>(items_.size()); }
  const std::string& Caption(int index) const { return items_.at(static_cast<std::size_t>(index)).caption; }
  int Picture(int index) const { return items_.at(static_cast<std::size_t>(index)).picture; }
  std::intptr_t ItemData(int index) const { return items_.at(static_cast<std::size_t>(index)).data; }
  void SetSelected(int index);  // -1 none
  int selected() const { return selected_; }
  int ItemAt(int x, int y) const;  // client coordinates; -1 between items
  RECT ItemRect(int index) const;  // client coordinates (scrolled)

  // Draws picture p with its top-left corner at x, y (none: no pictures).
  std::function<void(HDC dc, int picture, int x, int y)> DrawPicture;
  // Draws an item in full and returns true; false leaves it to the default drawing (picture
  // centred at the top of the cell, caption below it, the selected cell highlighted).
  std::function<bool(HDC dc, int index, const RECT& cell, bool selected)> OnDrawItem;
  // Mouse press with the button (1 left, 2 right) and the MK_* keys held, before the selection moves.
  std::function<void(int x, int y, int button, unsigned keys)> OnPress;
  // Mouse release over the grid with the button and the MK_* keys still held.
  std::function<void(int x, int y, int button, unsigned keys)> OnRelease;
  std::function<void(int x, int y)> OnHover;  // mouse moves over the grid
  std::function<void()> OnLeave;              // the mouse left the grid
  std::function<void(int index)> OnSelect;    // the selection moved by a press or a key

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  struct Item {
    std::string caption;
    int picture;
    std::intptr_t data;
  };
  IconGridLayout Layout() const;
  void UpdateScroll();
  void ScrollTo(int y);
  void ScrollIntoView(int index);
  std::vector<Item> items_;
  int spacingX_ = 43, spacingY_ = 54, scrollY_ = 0, selected_ = -1, pictureW_ = 0, lineStep_ = 0, pageStep_ = 0;
  bool tracking_ = false;
};

}  // namespace rk
