/*
 * Wraps the native track and scroll bars, whose scroll messages come back through Reflect. A track
 * bar moves itself, so its new position is compared with last_; a scroll bar control doesn't, so
 * Reflect computes the position and sets it. SetRange and SetPosition don't call OnChange in
 * either class.
 */
#include "ui/win/TrackBar.h"

#include <commctrl.h>

#include <algorithm>


namespace rk::ui {

TrackBar::TrackBar(Control* parent, bool vertical) : Control(parent) {
  CreateSystem(TRACKBAR_CLASSW, WS_VISIBLE | WS_TABSTOP | (vertical ? TBS_VERT : TBS_HORZ) | TBS_NOTICKS);
}

void TrackBar::SetRange(int min, int max) {
  SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, min);
  SendMessageW(hwnd_, TBM_SETRANGEMAX, TRUE, max);
  // The control may have moved its position into the new range. Reading it back keeps the next
  // notification from reporting that as a change by the user.
  last_ = position();
}

void TrackBar::SetPosition(int pos) {
  SendMessageW(hwnd_, TBM_SETPOS, TRUE, pos);
  last_ = position();
}

int TrackBar::position() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0)); }

bool TrackBar::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg != WM_HSCROLL && msg != WM_VSCROLL) return false;
  const int now = position();
  if (now != last_) {  // one report per change, however many notifications the drag sends
    last_ = now;
    if (OnChange) OnChange();
  }
  return true;
}

// ScrollBar

ScrollBar::ScrollBar(Control* parent, bool vertical) : Control(parent), vertical_(vertical) {
  CreateSystem(L"SCROLLBAR", WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ));
}

void ScrollBar::SetRange(int min, int max, int page) {
  min_ = min;
  // A maximum below the minimum collapses to the minimum, which keeps the bounds of std::clamp in
  // SetPosition in order.
  max_ = std::max(min, max);
  page_ = std::max(page, 1);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, min_, max_, static_cast<UINT>(page_), 0, 0};
  SetScrollInfo(hwnd_, SB_CTL, &si, TRUE);
}

void ScrollBar::SetPosition(int pos) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, std::clamp(pos, min_, max_), 0};
  SetScrollInfo(hwnd_, SB_CTL, &si, TRUE);
}

int ScrollBar::position() const {
  SCROLLINFO si{sizeof si, SIF_POS};
  GetScrollInfo(hwnd_, SB_CTL, &si);
  return si.nPos;
}

bool ScrollBar::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg != WM_HSCROLL && msg != WM_VSCROLL) return false;
  SCROLLINFO si{sizeof si, SIF_ALL};
  GetScrollInfo(hwnd_, SB_CTL, &si);
  // 64 bits, so that adding a page near the end of the int range can't overflow.
  long long pos = si.nPos;
  switch (LOWORD(wp)) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= page_; break;
    case SB_PAGEDOWN: pos += page_; break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = si.nTrackPos; break;  // 32-bit, unlike the message's
    case SB_TOP: pos = min_; break;
    case SB_BOTTOM: pos = max_; break;
    // Other codes, such as the end of a scroll, count as handled but move nothing.
    default: return true;
  }
  // The thumb covers page_ units, so the last position is max - page + 1: for 0 to 100 with page
  // 10 it is 91, also for SB_BOTTOM. A page larger than the range gives min_.
  const long long top = std::max<long long>(min_, static_cast<long long>(max_) - page_ + 1);
  pos = std::clamp<long long>(pos, min_, top);
  // Compared after clamping, so a line down at the end reports nothing.
  if (pos != si.nPos) {
    SetPosition(static_cast<int>(pos));
    if (OnChange) OnChange();
  }
  return true;
}

}  // namespace rk::ui
