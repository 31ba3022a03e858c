/*
 * Changes the mark of system check boxes and radio buttons from code, because the BS_CHECKBOX and
 * BS_RADIOBUTTON styles do not change it on a click. The parent reflects BN_CLICKED to the
 * control, which sets the new state before it calls OnClick, so the handler already reads the new
 * value.
 */
#include "ui/win/CheckBox.h"


namespace rk::ui {

CheckBox::CheckBox(Control* parent, const std::string& caption) : CheckBox(parent, caption, BS_CHECKBOX) {}

CheckBox::CheckBox(Control* parent, const std::string& caption, DWORD style) : Control(parent) {
  CreateSystem(L"BUTTON", WS_VISIBLE | WS_TABSTOP | style, 0, Wide(caption));
}

void CheckBox::SetChecked(bool on) { SendMessageW(hwnd_, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

bool CheckBox::checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool CheckBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    SetChecked(!checked());
    if (OnClick) OnClick();
    return true;
  }
  return false;
}

RadioButton::RadioButton(Control* parent, const std::string& caption) : CheckBox(parent, caption, BS_RADIOBUTTON) {}

// Unchecking leaves the siblings alone, so a group can end up with none checked.
void RadioButton::SetChecked(bool on) {
  CheckBox::SetChecked(on);
  if (!on || !parent()) return;
  for (Control* c : parent()->children())
    if (auto* r = dynamic_cast<RadioButton*>(c); r && r != this) r->CheckBox::SetChecked(false);
}

bool RadioButton::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    SetChecked(true);
    if (OnClick) OnClick();
    return true;
  }
  return false;
}

}  // namespace rk::ui
