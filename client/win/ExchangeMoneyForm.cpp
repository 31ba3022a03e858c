/*
 * Asks how many points to exchange, checks the answer and reports an accepted amount through
 * OnExchange. Execute stores the available points, offers them all as the starting value and runs
 * the form modally. The OK button leaves the decision to CheckExchange and closes the form just
 * when that allows the exchange.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/ExchangeMoneyForm.h"

#include <string>

#include "client/GiftDialogRules.h"
#include "ui/win/Answers.h"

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

TfrmExchangeMoney::TfrmExchangeMoney(ui::Form* owner, HWND ownerWindow) : ui::Form(owner, ownerWindow) {
  Name = "frmExchangeMoney";
  SetCaption("积分兑换");
  SetBorderIcons(false, true);
  SetClientSize(260, 130);
  lbl2 = Caption(this, "lbl2", "积分：", 20, 22, 44);
  edtGiftExchange = new ui::Edit(this);
  edtGiftExchange->Name = "edtGiftExchange";
  edtGiftExchange->SetBounds(64, 18, 110, 22);
  // The rate here and the minimum in the note below are fixed text; the rule applied on OK is
  // CheckExchange's, so a change there needs these captions changed too.
  Label1 = Caption(this, "Label1", "兑换率为90%", 180, 22, 80);
  lbl4 = Caption(this, "lbl4", "注意：积分大于1000才能兑换。", 20, 56, 230);
  lbl4->SetTextColor(RGB(255, 0, 0));
  btnOK = new ui::Button(this, "确定");
  btnOK->Name = "btnOK";
  btnOK->SetBounds(80, 92, 80, 26);
  btnCancel = new ui::Button(this, "取消");
  btnCancel->Name = "btnCancel";
  btnCancel->SetBounds(170, 92, 80, 26);
  btnOK->OnClick = [this] { btnOKClick(); };
  btnCancel->OnClick = [this] { Close(); };
  // Closing frees the form, so each exchange needs a new one.
  OnClose = [](ui::CloseAction& action) { action = ui::CloseAction::Free; };
  SetDefaultButton(btnOK);
  SetCancelButton(btnCancel);
  Centre();  // on the screen
}

int TfrmExchangeMoney::Execute(std::int32_t points) {
  // Kept apart from the edit box, whose text the user may change, so that the check still has the
  // real balance.
  points_ = points;
  edtGiftExchange->SetText(std::to_string(points));
  return ShowModal();
}

void TfrmExchangeMoney::btnOKClick() {
  const ExchangeCheck e = CheckExchange(edtGiftExchange->Text(), points_);
  // A refused amount shows its message and leaves the form open for another try.
  if (e.kind != ExchangeCheck::Exchange) {
    ui::Answers().MessageBox(hwnd(), e.text, e.caption, e.error ? MB_ICONERROR : MB_ICONINFORMATION, MB_OK);
    return;
  }
  // The handler runs before the close, while the form still exists, and gets the checked number
  // rather than the typed text.
  if (OnExchange) OnExchange(e.points);
  ModalResult = ui::mrOk;
  Close();
}

}  // namespace rk
