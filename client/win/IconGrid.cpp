/*
 * Draws a scrolling grid of captioned cells and turns mouse, wheel and key messages into
 * scrolling, selection and callbacks. No cell position is stored: Layout builds a fresh
 * IconGridLayout from the client width, spacing, item count and scrollY_, and hit testing, scroll
 * limits and painting all use it. Changes to the items, the spacing or the window size pass
 * through UpdateScroll, which brings scrollY_ back into range and sets the scroll bar to match.
 * Scroll input ends in ScrollTo.
 */
#include "client/win/IconGrid.h"

#include <windowsx.h>

#include <algorithm>

namespace rk {

IconGrid::IconGrid(ui::Control* parent) : ui::Control(parent) {
  CreateOwn(WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, WS_EX_CLIENTEDGE);
  SetColor(GetSysColor(COLOR_WINDOW));
  UpdateScroll();
}

IconGridLayout IconGrid::Layout() const {
  RECT rc{};
  if (hwnd_) GetClientRect(hwnd_, &rc);
  return {static_cast<int>(rc.right), spacingX_, spacingY_, count(), scrollY_};
}

void IconGrid::SetSpacing(int x, int y) {
  // A spacing of 0 or less becomes 1, so the layout never receives it and row steps still move the
  // content.
  spacingX_ = std::max(x, 1);
  spacingY_ = std::max(y, 1);
  UpdateScroll();
  Invalidate();
}

int IconGrid::AddItem(const std::string& caption, int picture, std::intptr_t data) {
  items_.push_back({caption, picture, data});
  UpdateScroll();
  Invalidate();
  return count() - 1;
}

void IconGrid::Clear() {
  items_.clear();
  selected_ = -1;
  scrollY_ = 0;
  UpdateScroll();
  Invalidate();
}

void IconGrid::SetSelected(int index) {
  // With 5 items, 4 is kept, while 5 or -3 clears the selection. OnSelect is left to the mouse and
  // key handlers, so a call from program code stays silent.
  selected_ = index >= 0 && index < count() ? index : -1;
  Invalidate();
}

int IconGrid::ItemAt(int x, int y) const { return Layout().ItemAt(x, y); }

RECT IconGrid::ItemRect(int index) const {
  IconCell c = Layout().Cell(index);
  return {c.x, c.y, c.x + c.w, c.y + c.h};
}

void IconGrid::UpdateScroll() {
  if (!hwnd_) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  IconGridLayout l = Layout();
  scrollY_ = std::clamp(scrollY_, 0, l.MaxScroll(rc.bottom));
  // The range is inclusive: content 540 high in a 200 high client gives 0 to 539 with page 200, so
  // the thumb stops at 539 - 200 + 1 = 340, just where the content ends. SIF_DISABLENOSCROLL greys
  // an unneeded bar instead of removing it, which would change the client width.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, std::max(l.ContentHeight() - 1, 0),
                static_cast<UINT>(rc.bottom), scrollY_, 0};
  SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
}

void IconGrid::ScrollTo(int y) {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  y = std::clamp(y, 0, Layout().MaxScroll(rc.bottom));
  if (y == scrollY_) return;
  scrollY_ = y;
  UpdateScroll();
  Invalidate();
}

void IconGrid::ScrollIntoView(int index) {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  const RECT r = ItemRect(index);
  // r is already scrolled, so the overshoot is the distance to add: with scrollY_ 100 and a client
  // 200 high, a cell ending at 234 gives 134.
  if (r.top < 0) ScrollTo(scrollY_ + r.top);
  else if (r.bottom > rc.bottom) ScrollTo(scrollY_ + (r.bottom - rc.bottom));
}

LRESULT IconGrid::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_SIZE:
      UpdateScroll();
      break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: {
      const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      SetFocus();
      if (OnPress) OnPress(x, y, msg == WM_LBUTTONDOWN ? 1 : 2, static_cast<unsigned>(wp));
      // Tested after OnPress, so items the handler added or cleared are taken into account. A
      // press between items keeps the selection.
      const int hit = ItemAt(x, y);
      if (hit >= 0 && hit != selected_) {
        SetSelected(hit);
        if (OnSelect) OnSelect(hit);
      }
      handled = true;
      return 0;
    }
    case WM_LBUTTONUP: case WM_RBUTTONUP:
      if (OnRelease) OnRelease(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), msg == WM_LBUTTONUP ? 1 : 2, static_cast<unsigned>(wp));
      break;
    case WM_MOUSEMOVE:
      // Windows sends one WM_MOUSELEAVE per request, so tracking is asked for again only after the
      // mouse has left.
      if (!tracking_) {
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
        case SB_LINEUP: y -= lineStep_ > 0 ? lineStep_ : spacingY_; break;
        case SB_LINEDOWN: y += lineStep_ > 0 ? lineStep_ : spacingY_; break;
        case SB_PAGEUP: y -= pageStep_ > 0 ? pageStep_ : static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: y += pageStep_ > 0 ? pageStep_ : static_cast<int>(si.nPage); break;
        // nTrackPos has 32 bits; the position in wp has 16 and would wrap on tall content.
        case SB_THUMBTRACK: case SB_THUMBPOSITION: y = si.nTrackPos; break;
        case SB_TOP: y = 0; break;
        // Beyond the content on purpose; ScrollTo cuts it to the last position.
        case SB_BOTTOM: y = INT32_MAX / 2; break;
        default: break;
      }
      ScrollTo(y);
      handled = true;
      return 0;
    }
    case WM_MOUSEWHEEL:
      ScrollTo(scrollY_ - GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * spacingY_);
      handled = true;
      return 0;
    case WM_KEYDOWN: {
      // Arrows, Home and End move the selection as in the system's icon view.
      const int cols = Layout().Columns(), last = count() - 1;
      int to = selected_ < 0 ? 0 : selected_;
      switch (wp) {
        case VK_LEFT: to -= 1; break;
        case VK_RIGHT: to += 1; break;
        case VK_UP: to -= cols; break;
        case VK_DOWN: to += cols; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = last; break;
        default: return ui::Control::Handle(msg, wp, lp, handled);
      }
      handled = true;
      // Must precede the clamp, whose upper bound would be -1 in an empty grid.
      if (last < 0) return 0;
      to = std::clamp(to, 0, last);
      if (to != selected_) {
        SetSelected(to);
        ScrollIntoView(to);
        if (OnSelect) OnSelect(to);
      }
      return 0;
    }
    case WM_GETDLGCODE:
      handled = true;
      return DLGC_WANTARROWS;
    default:
      break;
  }
  return ui::Control::Handle(msg, wp, lp, handled);
}

void IconGrid::Paint(HDC dc, const RECT& client) {
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, textColor());
  const IconGridLayout l = Layout();
  for (int i = 0; i < count(); ++i) {
    const IconCell c = l.Cell(i);
    if (c.y + c.h <= 0 || c.y >= client.bottom) continue;
    const RECT cell{c.x, c.y, c.x + c.w, c.y + c.h};
    const bool sel = i == selected_;
    // The handler shares dc with the cells after it, so a text colour or background mode it
    // changes must be put back.
    if (OnDrawItem && OnDrawItem(dc, i, cell, sel)) continue;
    const Item& it = items_[static_cast<std::size_t>(i)];
    if (sel) {
      RECT r = cell;
      InflateRect(&r, -1, -1);
      FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      ::SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    if (DrawPicture && it.picture >= 0) DrawPicture(dc, it.picture, cell.left + std::max((c.w - pictureW_) / 2, 0), cell.top + 2);
    RECT text{cell.left + 1, cell.bottom - 16, cell.right - 1, cell.bottom - 2};
    std::wstring w = ui::Wide(it.caption);
    DrawTextW(dc, w.c_str(), -1, &text, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (sel) ::SetTextColor(dc, textColor());
  }
}

}  // namespace rk
