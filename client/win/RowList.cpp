/*
 * Keeps a list of equal rows in one pixel space: row times rowH_ is the content position, and
 * scrollY_ is what lies above the window. RowAt and RowRect convert between the two. Changes of
 * row count, size or position pass through UpdateScroll, which keeps scrollY_ in range and the
 * scroll bar in agreement with it.
 */
#include "client/win/RowList.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>

namespace rk {

// A row height of at least 1 keeps the divisions by rowH_ valid.
RowList::RowList(ui::Control* parent, int rowHeight) : ui::Control(parent), rowH_(std::max(rowHeight, 1)) {
  CreateOwn(WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, WS_EX_CLIENTEDGE);
  SetColor(GetSysColor(COLOR_WINDOW));
  UpdateScroll();
}

void RowList::SetRowCount(int n) {
  rows_ = std::max(n, 0);
  // A selection past the new end is dropped, not moved to the last row.
  if (selected_ >= rows_) selected_ = -1;
  UpdateScroll();
  Invalidate();
}

void RowList::SetSelected(int row) {
  selected_ = row >= 0 && row < rows_ ? row : -1;
  Invalidate();
}

int RowList::RowAt(int y) const {
  // Summed in 64 bits so it cannot overflow. With rows of 22 and a scroll of 30, y = 20 gives 50 /
  // 22, row 2.
  const std::int64_t contentY = static_cast<std::int64_t>(y) + scrollY_;
  if (contentY < 0) return -1;
  const std::int64_t row = contentY / rowH_;
  return row < rows_ ? static_cast<int>(row) : -1;
}

RECT RowList::RowRect(int row) const {
  RECT rc{};
  if (hwnd_) GetClientRect(hwnd_, &rc);
  const int top = row * rowH_ - scrollY_;
  return {0, top, rc.right, top + rowH_};
}

int RowList::MaxScroll() const {
  RECT rc{};
  if (hwnd_) GetClientRect(hwnd_, &rc);
  return std::max(static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(rows_) * rowH_, INT32_MAX)) -
                      static_cast<int>(rc.bottom),
                  0);
}

void RowList::UpdateScroll() {
  if (!hwnd_) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  scrollY_ = std::clamp(scrollY_, 0, MaxScroll());
  // The range ends at the last pixel and the page is the client height. Ten rows of 22 in a height
  // of 100 give 219 and 100, so the thumb stops at 120, the same as MaxScroll.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                std::max(rows_ * rowH_ - 1, 0), static_cast<UINT>(rc.bottom), scrollY_, 0};
  SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
}

void RowList::ScrollTo(int y) {
  y = std::clamp(y, 0, MaxScroll());
  if (y == scrollY_) return;
  scrollY_ = y;
  UpdateScroll();
  Invalidate();
}

LRESULT RowList::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_SIZE:
      UpdateScroll();
      break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: {
      const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp), row = RowAt(y);
      SetFocus();
      // A press below the last row keeps the selection, but OnPress still hears of it with row -1.
      if (row >= 0) SetSelected(row);
      if (OnPress) OnPress(row, x, y, msg == WM_LBUTTONDOWN ? 1 : 2, static_cast<unsigned>(wp));
      handled = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (!tracking_) {
        // Windows sends one WM_MOUSELEAVE per request, so tracking is asked for again after each
        // leave.
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd_, 0};
        tracking_ = TrackMouseEvent(&t);
      }
      if (OnHover) OnHover(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      handled = true;
      return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      if (OnLeave) OnLeave();
      handled = true;
      return 0;
    case WM_VSCROLL: {
      SCROLLINFO si{sizeof si, SIF_ALL};
      GetScrollInfo(hwnd_, SB_VERT, &si);
      int y = scrollY_;
      switch (LOWORD(wp)) {
        case SB_LINEUP: y -= rowH_; break;
        case SB_LINEDOWN: y += rowH_; break;
        case SB_PAGEUP: y -= static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: y += static_cast<int>(si.nPage); break;
        // The message itself carries only 16 bits of position; nTrackPos has the full value for
        // long lists.
        case SB_THUMBTRACK: case SB_THUMBPOSITION: y = si.nTrackPos; break;
        case SB_TOP: y = 0; break;
        case SB_BOTTOM: y = MaxScroll(); break;
        default: break;
      }
      ScrollTo(y);
      handled = true;
      return 0;
    }
    case WM_MOUSEWHEEL:
      // One notch is three rows: with rows of 22, a turn away from the user scrolls up by 66.
      ScrollTo(scrollY_ - GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * rowH_ * 3);
      handled = true;
      return 0;
    default:
      break;
  }
  return ui::Control::Handle(msg, wp, lp, handled);
}

void RowList::Paint(HDC dc, const RECT& client) {
  if (!OnDrawRow) return;
  // Starts at the row that crosses the top edge, which may be partly hidden, and stops at the
  // first one below the window.
  const int first = std::max(scrollY_ / rowH_, 0);
  for (int row = first; row < rows_; ++row) {
    const RECT r = RowRect(row);
    if (r.top >= client.bottom) break;
    OnDrawRow(dc, row, r, row == selected_);
  }
}

}  // namespace rk
