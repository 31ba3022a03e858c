/*
 * Wraps the system combo box and converts its texts between GBK and UTF-16. In the editable form
 * the inner edit window is subclassed, so the edit rules see its messages before the system does.
 * Selection and edit changes arrive through the parent, which reflects WM_COMMAND to the control.
 */
#include "ui/win/ComboBox.h"

#include <commctrl.h>

#include "ui/TextLimit.h"

namespace rk::ui {

ComboBox::ComboBox(Control* parent, bool editable) : Control(parent) {
  CreateSystem(L"COMBOBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | (editable ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST));
  if (editable) {
    COMBOBOXINFO info{sizeof info};
    if (GetComboBoxInfo(hwnd_, &info)) edit_ = info.hwndItem;
    if (edit_) SetWindowSubclass(edit_, EditProc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
}

ComboBox::~ComboBox() {
  // Runs before the base destructor destroys the window, so EditProc no longer receives messages
  // with a pointer to a dying object.
  if (edit_ && IsWindow(edit_)) RemoveWindowSubclass(edit_, EditProc, 1);
}

LRESULT CALLBACK ComboBox::EditProc(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<ComboBox*>(data);
  LRESULT result = 0;
  // An exception must not leave a window procedure; after one, the message still gets its default
  // handling.
  try {
    auto def = [h](UINT mm, WPARAM ww, LPARAM ll) { return DefSubclassProc(h, mm, ww, ll); };
    if (m == WM_SETFOCUS && self->rules_.OnEnter) self->rules_.OnEnter();
    if (m == WM_KILLFOCUS && self->rules_.OnExit) self->rules_.OnExit();
    if (self->rules_.Filter(h, m, w, l, result, def)) return result;
  } catch (...) {
  }
  return DefSubclassProc(h, m, w, l);
}

int ComboBox::AddItem(const std::string& gbk, std::intptr_t data) {
  int i = static_cast<int>(SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(gbk).c_str())));
  // A negative index means that the insertion failed, so there is no item to carry the data.
  if (i >= 0) SendMessageW(hwnd_, CB_SETITEMDATA, i, data);
  return i;
}

void ComboBox::Clear() { SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0); }
int ComboBox::count() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)); }

std::string ComboBox::Item(int index) const {
  int n = static_cast<int>(SendMessageW(hwnd_, CB_GETLBTEXTLEN, index, 0));
  if (n < 0) return {};
  // CB_GETLBTEXT also writes a terminating null: a text of 3 units needs 4, and the resize then
  // drops the extra one.
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  SendMessageW(hwnd_, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(w.data()));
  w.resize(static_cast<size_t>(n));
  return Narrow(w);
}

std::intptr_t ComboBox::ItemData(int index) const {
  return static_cast<std::intptr_t>(SendMessageW(hwnd_, CB_GETITEMDATA, index, 0));
}

void ComboBox::SetItemIndex(int index) { SendMessageW(hwnd_, CB_SETCURSEL, index, 0); }
int ComboBox::itemIndex() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }

void ComboBox::SetText(const std::string& gbk) {
  std::string t = LimitBytes(gbk, rules_.MaxBytes);
  if (edit_) {
    SetWindowTextW(hwnd_, Wide(t).c_str());
  } else {
    // Starting at -1 searches the whole list. With no match the result is CB_ERR, also -1, which
    // clears the selection when passed to CB_SETCURSEL.
    int i = static_cast<int>(SendMessageW(hwnd_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(Wide(t).c_str())));
    SetItemIndex(i);
  }
}

std::string ComboBox::Text() const { return Control::Text(); }

bool ComboBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg != WM_COMMAND) return false;
  if (HIWORD(wp) == CBN_SELCHANGE) {
    if (OnSelect) OnSelect();
    return true;
  }
  if (HIWORD(wp) == CBN_EDITCHANGE) {
    if (rules_.OnChange) rules_.OnChange();
    return true;
  }
  return false;
}

}  // namespace rk::ui
