/*
 * Implements two list controls that differ in where their data lives. ListBox keeps its items in
 * items_ and draws row n from element n, with the system box holding only positions, scrolling and
 * selection. ListView leaves rows, texts and check states in the system control and asks for them
 * by message. In both, notifications sent to the parent come back through Reflect, which raises
 * the events; settingCheck_ keeps ListView's own check changes from raising OnCheck.
 */
#include "ui/win/Lists.h"

#include <commctrl.h>

#include "ui/win/Controls.h"

namespace rk::ui {

ListBox::ListBox(Control* parent, int itemHeight) : Control(parent), itemHeight_(itemHeight) {
  CreateSystem(L"LISTBOX",
               WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
               WS_EX_CLIENTEDGE);
  // The system asks for a fixed item height during window creation; setting it again here makes it
  // hold whether or not that request was answered.
  SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, itemHeight_);
}

// Without sorting, LB_ADDSTRING appends, so the returned row equals the element's index. The
// number sent along is not used for drawing, which goes by row position.
int ListBox::Add(Item item) {
  items_.push_back(std::move(item));
  return static_cast<int>(SendMessageW(hwnd_, LB_ADDSTRING, 0, static_cast<LPARAM>(items_.size() - 1)));
}

// The rows go before the items, so the box is empty by the time their data is destroyed.
void ListBox::Clear() {
  SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
  items_.clear();
}

// Selecting by message sends no LBN_SELCHANGE; a caller that needs OnSelect's effect must bring it
// about itself.
void ListBox::SetItemIndex(int index) { SendMessageW(hwnd_, LB_SETCURSEL, index, 0); }
int ListBox::itemIndex() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0)); }

int ListBox::ItemAtPoint(int x, int y) const {
  LRESULT r = SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
  // A nonzero high word means the point is outside the client area, and the index in the low word
  // is then just the nearest row.
  if (HIWORD(r)) return -1;
  int i = LOWORD(r);
  return i < count() ? i : -1;
}

// Answers the messages an owner-drawn box sends to its parent. Returning true means the message is
// dealt with, and result carries the reply where one is needed.
bool ListBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_MEASUREITEM) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = static_cast<UINT>(itemHeight_);
    result = TRUE;
    return true;
  }
  if (msg == WM_DRAWITEM) {
    const auto& d = *reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    result = TRUE;
    // Guards the items_ lookup below; -1 comes when an empty list needs its focus drawn.
    if (d.itemID == static_cast<UINT>(-1) || d.itemID >= items_.size()) return true;
    const bool sel = d.itemState & ODS_SELECTED;
    const int index = static_cast<int>(d.itemID);
    if (OnDrawItem) {
      // A custom handler replaces everything below, including the background fill and the font.
      OnDrawItem(d.hDC, d.rcItem, index, sel);
      return true;
    }
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const Item& it = items_[d.itemID];
    int x = d.rcItem.left + 2;
    if (images_ && it.picture >= 0) {
      // Half the spare height goes above the picture: in a 30-pixel row a 16-pixel cell starts 7
      // pixels down. Its width plus 4 then moves the title right.
      images_->Draw(d.hDC, it.picture, x, d.rcItem.top + (d.rcItem.bottom - d.rcItem.top - images_->cellHeight()) / 2);
      x += images_->cellWidth() + 4;
    }
    SetBkMode(d.hDC, TRANSPARENT);
    ::SetTextColor(d.hDC, GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(d.hDC, fontHandle());
    RECT r = d.rcItem;
    r.left = x;
    std::wstring t = Wide(it.title);
    // This first call only measures. It sets r.right to the end of the title, which the second
    // call uses as its limit and the caption as its starting point, 6 pixels further on.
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
    // The font is put back because the device context belongs to the list box, not to this code.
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

// ListView

ListView::ListView(Control* parent, bool checkBoxes) : Control(parent) {
  CreateSystem(WC_LISTVIEWW, WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, WS_EX_CLIENTEDGE);
  // The same value serves as mask and as styles, so only these bits are changed.
  DWORD ex = LVS_EX_FULLROWSELECT | (checkBoxes ? LVS_EX_CHECKBOXES : 0);
  SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
}

void ListView::AddColumn(const std::string& caption, int width) {
  std::wstring w = Wide(caption);
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  c.cx = width;
  c.pszText = w.data();
  // The counter gives each column the next index, and that index is the column number SetCell and
  // Cell expect.
  SendMessageW(hwnd_, LVM_INSERTCOLUMNW, columns_++, reinterpret_cast<LPARAM>(&c));
}

int ListView::AddItem(const std::vector<std::string>& cells, int picture, std::intptr_t data) {
  std::wstring first = cells.empty() ? L"" : Wide(cells[0]);
  LVITEMW it{};
  it.mask = LVIF_TEXT | LVIF_PARAM | (picture >= 0 ? LVIF_IMAGE : 0);
  // Inserting at count() puts the row at the end.
  it.iItem = count();
  it.pszText = first.data();
  it.iImage = picture;
  it.lParam = data;
  // With check boxes, insertion also sets the first state image and sends change notifications;
  // the flag keeps them from reaching OnCheck.
  settingCheck_ = true;
  int row = static_cast<int>(SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  settingCheck_ = false;
  // Cell 0 went in with the row itself, so the loop starts at 1.
  for (size_t c = 1; c < cells.size(); ++c) SetCell(row, static_cast<int>(c), cells[c]);
  return row;
}

void ListView::SetCell(int row, int column, const std::string& gbk) {
  std::wstring w = Wide(gbk);
  LVITEMW it{};
  it.iSubItem = column;
  it.pszText = w.data();
  SendMessageW(hwnd_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&it));
}

std::string ListView::Cell(int row, int column) const {
  wchar_t buf[1024] = {};
  LVITEMW it{};
  it.iSubItem = column;
  it.pszText = buf;
  // One element fewer than the buffer has, so its last element stays zero.
  it.cchTextMax = 1023;
  SendMessageW(hwnd_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&it));
  return Narrow(buf);
}

void ListView::DeleteItem(int row) { SendMessageW(hwnd_, LVM_DELETEITEM, row, 0); }
void ListView::Clear() { SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0); }
int ListView::count() const { return static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0)); }

// The value is the one given to AddItem. The zeroed structure makes the answer 0 if the control
// does not fill it.
std::intptr_t ListView::ItemData(int row) const {
  LVITEMW it{};
  it.mask = LVIF_PARAM;
  it.iItem = row;
  SendMessageW(hwnd_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  return it.lParam;
}

void ListView::SetChecked(int row, bool on) {
  LVITEMW it{};
  it.stateMask = LVIS_STATEIMAGEMASK;
  // Image 2 is the ticked box, image 1 the empty one, matching the test in checked.
  it.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
  settingCheck_ = true;
  SendMessageW(hwnd_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&it));
  settingCheck_ = false;
}

bool ListView::checked(int row) const {
  // Shifting by 12 leaves the image number: 0x2000 gives 2, less 1 is 1, so checked. 0x1000 gives
  // 0, and no image gives -1.
  return ((SendMessageW(hwnd_, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1;
}

void ListView::SetSelected(int row) {
  LVITEMW it{};
  // Selection and focus move together, so the keyboard continues from the row selected here.
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(hwnd_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&it));
}

int ListView::selected() const {
  return static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int ListView::HitTest(int x, int y) const {
  LVHITTESTINFO h{};
  h.pt = {x, y};
  return static_cast<int>(SendMessageW(hwnd_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&h)));
}

void ListView::SetImages(ImageList* images) {
  // Passing null takes the pictures away. Otherwise Handle first brings the system list up to date
  // with the cells added so far.
  SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

bool ListView::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg != WM_NOTIFY) return false;
  auto* h = reinterpret_cast<NMHDR*>(lp);
  if (h->code == LVN_ITEMCHANGED) {
    auto* n = reinterpret_cast<NMLISTVIEW*>(lp);
    if ((n->uChanged & LVIF_STATE) == 0 || n->iItem < 0) return true;
    // Three conditions keep OnCheck to real ticks: the state image changed, there was one before,
    // and the change did not come from AddItem or SetChecked.
    if (((n->uNewState ^ n->uOldState) & LVIS_STATEIMAGEMASK) && (n->uOldState & LVIS_STATEIMAGEMASK) && !settingCheck_ &&
        OnCheck)
      OnCheck(n->iItem);
    if ((n->uNewState & LVIS_SELECTED) && !(n->uOldState & LVIS_SELECTED) && OnSelect) OnSelect(n->iItem);
    return true;
  }
  if (h->code == NM_CUSTOMDRAW && OnItemColors) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
    // Custom drawing goes in two steps: the reply at the start of painting asks for a message per
    // row, and each of those lets OnItemColors set the colours.
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
      result = CDRF_NOTIFYITEMDRAW;
      return true;
    }
    if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      COLORREF t = cd->clrText, b = cd->clrTextBk;
      if (OnItemColors(static_cast<int>(cd->nmcd.dwItemSpec), t, b)) {
        cd->clrText = t;
        cd->clrTextBk = b;
      }
      result = CDRF_DODEFAULT;
      return true;
    }
  }
  return false;
}

}  // namespace rk::ui
