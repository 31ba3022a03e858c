/*
 * Asks for a cheque amount and makes the user type the recipient's ID before it is sent. SetTarget
 * must run before each showing, because it stores the ID that the typed one is checked against. OK
 * passes both texts to CheckCheque, and then either shows the hint and stays open or calls
 * OnSendCheque and closes.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/GiveChequeForm.h"

#include "client/GiftDialogRules.h"
#include "shared/DelphiFormat.h"
#include "ui/KeyFilter.h"

namespace rk {

namespace {

ui::Label* Caption(ui::Control* parent, const char* name, const char* text, int x, int y, int w) {
  auto* l = new ui::Label(parent);
  l->Name = name;
  l->SetText(text);
  l->SetBounds(x, y, w, 16);
  return l;
}

}  // namespace

TfrmGiveCheque::TfrmGiveCheque(ui::Form* owner, HWND ownerWindow) : ui::Form(owner, ownerWindow) {
  Name = "frmGiveCheque";
  SetCaption("支票");
  SetBorderIcons(false, true);
  SetClientSize(300, 196);
  Label2 = Caption(this, "Label2", "请输入支票金额：（50-5000万）", 20, 16, 260);
  edtGiveValue = new ui::Edit(this);
  edtGiveValue->Name = "edtGiveValue";
  edtGiveValue->SetBounds(20, 36, 150, 22);
  Label4 = Caption(this, "Label4", "万", 176, 40, 20);
  Label1 = Caption(this, "Label1", "接收支票用户：", 20, 70, 100);
  lbUser = Caption(this, "lbUser", "", 120, 70, 170);
  lbUser->SetTextColor(RGB(255, 0, 0));
  Label3 = Caption(this, "Label3", "请输入用户ID确认：", 20, 96, 200);
  edtUserID = new ui::Edit(this);
  edtUserID->Name = "edtUserID";
  edtUserID->SetBounds(20, 116, 150, 22);
  lbHint = Caption(this, "lbHint", "", 20, 144, 270);
  lbHint->SetTextColor(RGB(255, 0, 0));
  btnOK = new ui::Button(this, "确认");
  btnOK->Name = "btnOK";
  btnOK->SetBounds(120, 164, 80, 26);
  btnCancel = new ui::Button(this, "取消");
  btnCancel->Name = "btnCancel";
  btnCancel->SetBounds(210, 164, 80, 26);

  // Blanks and backspace (8) bypass the digit filter, so typed text can still be corrected. The
  // filter sees typed keys only, so CheckCheque still has to judge the whole text.
  edtGiveValue->OnKeyPress = [](char16_t& key) {
    if (key != u' ' && key != 8) key = ui::FilterKey(ui::KeyFilter::Digits, key);
  };
  btnOK->OnClick = [this] { btnOKClick(); };
  btnCancel->OnClick = [this] { Close(); };
  SetDefaultButton(btnOK);
  SetCancelButton(btnCancel);
  Centre();
}

// Overwrites everything left from the last opening, as the dialog is reused; an ID typed for an
// earlier recipient must not remain in the box.
void TfrmGiveCheque::SetTarget(std::int32_t toId, std::int32_t giftId, const std::string& toName) {
  toId_ = toId;
  giftId_ = giftId;
  toName_ = toName;
  lbUser->SetText(Format("(%d)%s", {toId, toName}));
  edtGiveValue->SetText("50");
  edtUserID->SetText("");
  lbHint->SetText("");
}

void TfrmGiveCheque::btnOKClick() {
  const ChequeCheck c = CheckCheque(edtGiveValue->Text(), edtUserID->Text(), toId_);
  // A refusal puts the focus on the box to correct: the amount for BadAmount, the user ID for
  // every other kind.
  if (c.kind != ChequeCheck::Send) {
    lbHint->SetText(c.hint);
    (c.kind == ChequeCheck::BadAmount ? edtGiveValue : edtUserID)->SetFocus();
    return;
  }
  // The amount stays in units of ten thousand, so 50 stands for 500,000.
  if (OnSendCheque) OnSendCheque(toId_, giftId_, c.amount, toName_);
  Close();
}

}  // namespace rk
