/*
 * Pairs a native tab control with a list of panels by index, so tab i always belongs to panel i.
 * Adding a page, resizing and a tab click by the user all lead to Layout or SetActivePage, which
 * size the panels and leave just the active one visible. The tabs cover the whole client area and
 * the panels lie over them, so z-order matters as well as visibility.
 */
#include "ui/win/PageControl.h"

#include <commctrl.h>


namespace rk::ui {

PageControl::PageControl(Control* parent) : Control(parent) {
  CreateOwn(WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
  tabs_ = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, 10, 10,
                          hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle()), TRUE);
}

Panel* PageControl::AddPage(const std::string& caption) {
  std::wstring w = Wide(caption);
  TCITEMW it{};
  it.mask = TCIF_TEXT;
  it.pszText = w.data();
  // The size before push_back is the index the new panel is about to get, which keeps tab and
  // panel numbers equal.
  SendMessageW(tabs_, TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&it));
  auto* p = new Panel(this);
  pages_.push_back(p);
  Layout();
  // The first page turns active_ from -1 to 0. Later pages keep the current one, and the repeated
  // call hides the new panel: with page 1 active, adding page 2 hides panel 2.
  SetActivePage(active_ < 0 ? 0 : active_);
  return p;
}

void PageControl::SetPageCaption(int index, const std::string& caption) {
  if (index < 0 || index >= pageCount()) return;
  std::wstring w = Wide(caption);
  TCITEMW it{};
  it.mask = TCIF_TEXT;
  it.pszText = w.data();
  SendMessageW(tabs_, TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it));
}

std::string PageControl::PageCaption(int index) const {
  if (index < 0 || index >= pageCount()) return {};
  wchar_t buffer[128] = {};
  TCITEMW it{};
  it.mask = TCIF_TEXT;
  it.pszText = buffer;
  // One less than the zeroed buffer, so the text stays terminated; longer captions come back cut.
  it.cchTextMax = 127;
  SendMessageW(tabs_, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it));
  return Narrow(buffer);
}

void PageControl::SetActivePage(int index) {
  if (index < 0 || index >= pageCount()) return;
  active_ = index;
  // TCM_SETCURSEL sends no TCN_SELCHANGE, which is why changes made by code don't reach OnChange.
  SendMessageW(tabs_, TCM_SETCURSEL, index, 0);
  for (int i = 0; i < pageCount(); ++i) pages_[static_cast<size_t>(i)]->SetVisible(i == index);
  SetWindowPos(pages_[static_cast<size_t>(index)]->hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void PageControl::Layout() {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  MoveWindow(tabs_, 0, 0, rc.right, rc.bottom, TRUE);
  RECT inner = rc;
  // With FALSE the message turns the full tab rectangle into the display area left below the tabs.
  SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inner));
  for (Panel* p : pages_) MoveWindow(p->hwnd(), inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top, TRUE);
}

LRESULT PageControl::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_SIZE) {
    Layout();
    handled = true;
    return 0;
  }
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->hwndFrom == tabs_ && reinterpret_cast<NMHDR*>(lp)->code == TCN_SELCHANGE) {
    // The tab control has already moved its selection when this notification arrives, so the new
    // index is read back from it. OnChange then sees the new activePage.
    SetActivePage(static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
    if (OnChange) OnChange();
    handled = true;
    return 0;
  }
  return Control::Handle(msg, wp, lp, handled);
}

}  // namespace rk::ui
