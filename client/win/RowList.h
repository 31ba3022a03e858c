// A list of equal rows drawn by its owner: the row count, one selected row, presses with the mouse
// keys, hover, and a vertical scroll bar. The owner draws each row through OnDrawRow.
#pragma once
#include <windows.h>

#include <functional>

#include "ui/win/Control.h"

namespace rk {

class RowList : public ui::Control {
 public:
  explicit RowList(ui::Control* parent, int rowHeight = 22);

  void SetRowCount(int n);
  int rowCount() const { return rows_; }
  int rowHeight() const { return rowH_; }
  void SetSelected(int row);  // -1 none
  int selected() const { return selected_; }
  int RowAt(int y) const;     // client coordinates; -1 below the last row
  RECT RowRect(int row) const;  // client coordinates (scrolled)
  void Redraw() { Invalidate(); }

  // Draws one row into its rectangle (the background is the list's colour).
  std::function<void(HDC dc, int row, const RECT& rect, bool selected)> OnDrawRow;
  // A press: the row under it is selected first; button 1 left, 2 right; keys the MK_* flags.
  std::function<void(int row, int x, int y, int button, unsigned keys)> OnPress;
  std::function<void(int x, int y)> OnHover;
  std::function<void()> OnLeave;

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  int MaxScroll() const;
  void UpdateScroll();
  void ScrollTo(int y);
  int rowH_, rows_ = 0, selected_ = -1, scrollY_ = 0;
  bool tracking_ = false;
};

}  // namespace rk
