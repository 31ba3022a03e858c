/*
 * Wraps the system list view in report mode; the rows, texts and check states live in the control
 * and are read back by message. Notifications come in through Reflect, which turns state changes
 * into OnCheck and OnSelect and custom-draw stages into OnItemColors. settingCheck_ is raised
 * around changes made by code so that OnCheck reports only the others.
 */
#include "ui/win/ListView.h"

#include <commctrl.h>


namespace rk::ui {

ListView::ListView(Control* parent, bool checkBoxes) : Control(parent) {
  CreateSystem(WC_LISTVIEWW, WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, WS_EX_CLIENTEDGE);
  DWORD ex = LVS_EX_FULLROWSELECT | (checkBoxes ? LVS_EX_CHECKBOXES : 0);
  SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
}

// columns_ is the next column's index, so columns are appended; Clear removes rows only and leaves
// it alone.
void ListView::AddColumn(const std::string& caption, int width) {
  std::wstring w = Wide(caption);
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  c.cx = width;
  c.pszText = w.data();
  SendMessageW(hwnd_, LVM_INSERTCOLUMNW, columns_++, reinterpret_cast<LPARAM>(&c));
}

// The first cell is the item's own text and the others are subitems, so the row must be inserted
// before SetCell can fill them. Without cells the row has an empty text.
int ListView::AddItem(const std::vector<std::string>& cells, int picture, std::intptr_t data) {
  std::wstring first = cells.empty() ? L"" : Wide(cells[0]);
  LVITEMW it{};
  it.mask = LVIF_TEXT | LVIF_PARAM | (picture >= 0 ? LVIF_IMAGE : 0);
  it.iItem = count();
  it.pszText = first.data();
  it.iImage = picture;
  it.lParam = data;
  // SendMessageW returns after the notifications have been handled, so the flag covers exactly
  // this insertion.
  settingCheck_ = true;
  int row = static_cast<int>(SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  settingCheck_ = false;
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

// Text too long for the buffer is cut. The buffer starts zeroed, so a cell that yields nothing
// reads as empty.
std::string ListView::Cell(int row, int column) const {
  wchar_t buf[1024] = {};
  LVITEMW it{};
  it.iSubItem = column;
  it.pszText = buf;
  it.cchTextMax = 1023;
  SendMessageW(hwnd_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&it));
  return Narrow(buf);
}

void ListView::DeleteItem(int row) { SendMessageW(hwnd_, LVM_DELETEITEM, row, 0); }
void ListView::Clear() { SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0); }
int ListView::count() const { return static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0)); }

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
  // State image 1 is the empty box and 2 the ticked one.
  it.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
  settingCheck_ = true;
  SendMessageW(hwnd_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&it));
  settingCheck_ = false;
}

bool ListView::checked(int row) const {
  // The state image number sits from bit 12 up: ticked is 0x2000, and 2 - 1 = 1 gives true.
  // Unticked gives 0, and a row without a box gives -1, both false.
  return ((SendMessageW(hwnd_, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1;
}

// The control reports this change like a user's, so a row that was not yet selected raises
// OnSelect.
void ListView::SetSelected(int row) {
  LVITEMW it{};
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(hwnd_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&it));
}

int ListView::selected() const {
  // The search starts before the first row and gives -1 when nothing is selected.
  return static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int ListView::HitTest(int x, int y) const {
  LVHITTESTINFO h{};
  h.pt = {x, y};
  return static_cast<int>(SendMessageW(hwnd_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&h)));
}

void ListView::SetImages(ImageList* images) {
  // The control gets the cells present now; those added later need another Handle call on the
  // image list.
  SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

bool ListView::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg != WM_NOTIFY) return false;
  auto* h = reinterpret_cast<NMHDR*>(lp);
  if (h->code == LVN_ITEMCHANGED) {
    auto* n = reinterpret_cast<NMLISTVIEW*>(lp);
    if ((n->uChanged & LVIF_STATE) == 0 || n->iItem < 0) return true;
    // A tick counts only if the state image changed from an existing one; going from none to the
    // first box is mere setup.
    if (((n->uNewState ^ n->uOldState) & LVIS_STATEIMAGEMASK) && (n->uOldState & LVIS_STATEIMAGEMASK) && !settingCheck_ &&
        OnCheck)
      OnCheck(n->iItem);
    // Only the change from unselected to selected counts, so losing the selection or moving the
    // focus raises nothing.
    if ((n->uNewState & LVIS_SELECTED) && !(n->uOldState & LVIS_SELECTED) && OnSelect) OnSelect(n->iItem);
    return true;
  }
  if (h->code == NM_CUSTOMDRAW && OnItemColors) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
      // Without this answer the control would not send the per-row stage handled below.
      result = CDRF_NOTIFYITEMDRAW;
      return true;
    }
    if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      // The handler works on copies, so colours it changes before returning false are discarded.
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
