/*
 * Builds a small modal question with two buttons and a tick box, and turns the way it closes into
 * an answer. The buttons only set ModalResult; Ask runs the dialog and reads that result together
 * with the tick box.
 */
#include "client/win/HideLogonForm.h"

namespace rk {

TfrmHideLogon::TfrmHideLogon(ui::Form* owner, HWND ownerWindow) : ui::Form(owner, ownerWindow) {
  Name = "frmHideLogon";
  SetCaption("提示");
  SetBorderIcons(false, true);
  SetClientSize(330, 128);

  Label1 = new ui::Label(this);
  Label1->Name = "Label1";
  Label1->SetWordWrap(true);
  Label1->SetText("您有隐身登录到房间的权限，你是否隐身登录到房间？");
  Label1->SetBounds(20, 18, 290, 36);
  CheckBox1 = new ui::CheckBox(this, "下次不提示，直接隐身进入房间");
  CheckBox1->Name = "CheckBox1";
  CheckBox1->SetBounds(20, 58, 290, 20);
  btnYes = new ui::Button(this, "是");
  btnYes->Name = "btnYes";
  btnYes->SetBounds(140, 90, 80, 26);
  btnNo = new ui::Button(this, "否");
  btnNo->Name = "btnNo";
  btnNo->SetBounds(230, 90, 80, 26);

  btnYes->OnClick = [this] { ModalResult = ui::mrOk; };
  btnNo->OnClick = [this] { ModalResult = ui::mrNo; };
  SetDefaultButton(btnYes);
  SetCancelButton(btnNo);
  Centre();
}

// The tick counts only together with "是": ticked and closed with "否" gives hidden false and
// dontAskAgain false, so refusing once never silences the question.
IRoomEntryHost::HiddenAnswer TfrmHideLogon::Ask() {
  IRoomEntryHost::HiddenAnswer answer;
  answer.hidden = ShowModal() == ui::mrOk;
  answer.dontAskAgain = answer.hidden && CheckBox1->checked();
  return answer;
}

}  // namespace rk
