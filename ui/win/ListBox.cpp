/*
 * Keeps the items in items_ and lets a system list box handle rows, scrolling and selection. The
 * box holds no texts: row n is drawn from items_[n], so each change must keep both sides in the
 * same order. The parent's measure, draw and command messages arrive in Reflect, which paints rows
 * and raises the events.
 */
#include "ui/win/ListBox.h"


namespace rk::ui {

ListBox::ListBox(Control* parent, int itemHeight) : Control(parent), itemHeight_(itemHeight) {
  CreateSystem(L"LISTBOX",
               WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
               WS_EX_CLIENTEDGE);
  // A fixed-height list asks for its item height while the window is being created, so the height
  // is also set here by message.
  SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, itemHeight_);
}

// The box is not sorted, so the new row lands at the end, like the new element. The item is stored
// first so that it exists when its row is drawn.
int ListBox::Add(Item item) {
  items_.push_back(std::move(item));
  return static_cast<int>(SendMessageW(hwnd_, LB_ADDSTRING, 0, static_cast<LPARAM>(items_.size() - 1)));
}

void ListBox::Clear() {
  SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
  items_.clear();
}

void ListBox::Delete(int index) {
  if (index < 0 || index >= count()) return;
  SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  items_.erase(items_.begin() + index);
}

void ListBox::SetItem(int index, Item item) {
  if (index < 0 || index >= count()) return;
  items_[static_cast<size_t>(index)] = std::move(item);
  RECT r;
  if (SendMessageW(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) != LB_ERR)
    InvalidateRect(hwnd_, &r, TRUE);
}

// LB_SETCURSEL sends no LBN_SELCHANGE, so selecting from code does not raise OnSelect.
void ListBox::SetItemIndex(int index) { SendMessageW(hwnd_, LB_SETCURSEL, index, 0); }
int ListBox::itemIndex() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0)); }

// The reply holds the index in its low word and a flag for points outside the client area in its
// high word. In an empty list no index is below count(), so the result is -1.
int ListBox::ItemAtPoint(int x, int y) const {
  LRESULT r = SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
  if (HIWORD(r)) return -1;
  int i = LOWORD(r);
  return i < count() ? i : -1;
}

LRESULT ListBox::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_LBUTTONUP && OnClick) {
    const LRESULT r = CallDefault(msg, wp, lp);  // the list box ends its own tracking first
    handled = true;
    // The casts to short keep coordinates negative when the button is released left of or above
    // the box.
    OnClick(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
    return r;
  }
  return Control::Handle(msg, wp, lp, handled);
}

bool ListBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_MEASUREITEM) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = static_cast<UINT>(itemHeight_);
    result = TRUE;
    return true;
  }
  if (msg == WM_DRAWITEM) {
    const auto& d = *reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    result = TRUE;
    // The box sends itemID -1 to have focus shown on an empty list; there is no item to paint.
    if (d.itemID == static_cast<UINT>(-1) || d.itemID >= items_.size()) return true;
    const bool sel = d.itemState & ODS_SELECTED;
    const int index = static_cast<int>(d.itemID);
    if (OnDrawItem) {
      // The handler gets the row before any background, colour or font is set, so it must do all
      // of that itself.
      OnDrawItem(d.hDC, d.rcItem, index, sel);
      return true;
    }
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const Item& it = items_[d.itemID];
    int x = d.rcItem.left + 2;
    if (images_ && it.picture >= 0) {
      // Centred vertically: a 16-pixel cell in a 20-pixel row starts (20 - 16) / 2 = 2 below its
      // top. The title then starts at 2 + 16 + 4 = 22.
      images_->Draw(d.hDC, it.picture, x, d.rcItem.top + (d.rcItem.bottom - d.rcItem.top - images_->cellHeight()) / 2);
      x += images_->cellWidth() + 4;
    }
    SetBkMode(d.hDC, TRANSPARENT);
    ::SetTextColor(d.hDC, GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(d.hDC, fontHandle());
    RECT r = d.rcItem;
    r.left = x;
    std::wstring t = Wide(it.title);
    // DT_CALCRECT draws nothing but shrinks r to the title. Top and bottom are then restored for
    // vertical centring, while r.right stays to place the caption: a title ending at 72 puts it at
    // 78.
    DrawTextW(d.hDC, t.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_CALCRECT);
    r.top = d.rcItem.top;
    r.bottom = d.rcItem.bottom;
    DrawTextW(d.hDC, t.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (!it.caption.empty()) {
      RECT c = d.rcItem;
      c.left = r.right + 6;
      ::SetTextColor(d.hDC, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(128, 128, 128));
      std::wstring ct = Wide(it.caption);
      DrawTextW(d.hDC, ct.c_str(), -1, &c, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    SelectObject(d.hDC, old);
    return true;
  }
  if (msg == WM_COMMAND) {
    if (HIWORD(wp) == LBN_SELCHANGE && OnSelect) OnSelect();
    if (HIWORD(wp) == LBN_DBLCLK && OnDblClick) OnDblClick();
    return true;
  }
  return false;
}

}  // namespace rk::ui
