/*
 * Asks one question with an OK and a Cancel button: each button stores its result and closes the
 * form, and Confirm turns that result into a bool. The label is measured and centred again on
 * every show.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/ClearSealFrom.h"

#include "client/SealPicker.h"
#include "client/win/SealForm.h"

namespace rk {

TfrmClearSeal::TfrmClearSeal(ui::Form* owner, HWND ownerWindow) : ui::Form(owner, ownerWindow) {
  Name = "frmClearSeal";
  SetCaption("清除印章");
  SetBorderIcons(false, true);
  SetClientSize(306, 113);
  lbClear = new ui::Label(this);
  lbClear->Name = "lbClear";
  lbClear->SetText(ClearSealText());
  lbClear->SetBounds(20, 28, 266, 16);
  btnOK = new ui::Button(this, "确定");
  btnOK->Name = "btnOK";
  btnOK->SetBounds(64, 70, 80, 26);
  btnCancel = new ui::Button(this, "取消");
  btnCancel->Name = "btnCancel";
  btnCancel->SetBounds(162, 70, 80, 26);
  btnOK->OnClick = [this] {
    ModalResult = ui::mrOk;
    Close();
  };
  btnCancel->OnClick = [this] {
    ModalResult = ui::mrCancel;
    Close();
  };
  SetDefaultButton(btnOK);
  SetCancelButton(btnCancel);
  OnShow = [this](bool) { FormShow(); };
  CentreOnOwnerWindow(*this);
}

void TfrmClearSeal::FormShow() {
  HDC dc = GetDC(lbClear->hwnd());
  // The label's own font has to be in the DC before measuring, or the width would be that of the
  // DC's default font.
  HGDIOBJ old = SelectObject(dc, lbClear->fontHandle());
  const std::wstring w = ui::Wide(lbClear->Text());
  SIZE s{};
  GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &s);
  SelectObject(dc, old);
  ReleaseDC(lbClear->hwnd(), dc);
  RECT rc;
  GetClientRect(hwnd(), &rc);
  // For a client width of 306 and a text 200 wide, the left edge is (306 - 200) / 2 = 53 and the
  // label is 202 wide.
  lbClear->SetBounds((rc.right - s.cx) / 2, 28, s.cx + 2, 16);
}

bool TfrmClearSeal::Confirm() {
  // The form is reused, so an OK from an earlier showing must not linger.
  ModalResult = ui::mrNone;
  return ShowModal() == ui::mrOk;
}

}  // namespace rk
