/*
 * Lets the user pick one of two network types with radio buttons. The stored type is read once,
 * while the dialog is built, and written back by the OK handler alone; both handlers set
 * ModalResult before they close the window.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <utility>

#include "client/win/NetChooseForm.h"
#include "ui/win/Make.h"

namespace rk {

using ui::Make;

TfrmNetChoose::TfrmNetChoose(ui::Form* owner, HWND ownerWindow) : ui::Form(owner, ownerWindow) {
  Name = "frmNetChoose";
  SetCaption("网络选择");
  SetBorderIcons(false, true);
  SetClientSize(300, 168);

  lblSystem = Make<ui::Label>(this, "lblSystem");
  lblSystem->SetText("系统判断您当前的网络类型为：  电信");
  lblSystem->SetBounds(20, 16, 270, 16);
  lblManual = Make<ui::Label>(this, "lblManual");
  lblManual->SetText("您还可以手动选择网络类型");
  lblManual->SetBounds(20, 40, 270, 16);
  crbTelecom = Make<ui::RadioButton>(this, "crbTelecom", "电信");
  crbTelecom->SetBounds(40, 66, 80, 20);
  crbNetcom = Make<ui::RadioButton>(this, "crbNetcom", "网通");
  crbNetcom->SetBounds(150, 66, 80, 20);
  chkDefault = Make<ui::CheckBox>(this, "chkDefault", "下次登录为默认选择的网络");
  chkDefault->SetBounds(20, 96, 270, 20);
  btnOK = Make<ui::Button>(this, "btnOK", "确定");
  btnOK->SetBounds(110, 128, 80, 26);
  btnCancel = Make<ui::Button>(this, "btnCancel", "取消");
  btnCancel->SetBounds(200, 128, 80, 26);

  btnOK->OnClick = [this] { btnOKClick(); };
  btnCancel->OnClick = [this] { btnCancelClick(); };
  SetDefaultButton(btnOK);
  SetCancelButton(btnCancel);
  Centre();
  // Runs last because it checks one of the radio buttons made above.
  FormCreate();
}

void TfrmNetChoose::FormCreate() {
  // Zero selects 电信 and other values select 网通, so a stored 2 shows as 网通 and OK then stores it as
  // 1.
  if (win::GetNetType() != 0)
    crbNetcom->SetChecked(true);
  else
    crbTelecom->SetChecked(true);
}

void TfrmNetChoose::btnOKClick() {
  win::SetNetType(crbTelecom->checked() ? 0 : 1);
  ModalResult = ui::mrOk;
  Close();
}

void TfrmNetChoose::btnCancelClick() {
  ModalResult = ui::mrCancel;
  Close();
}

}  // namespace rk
