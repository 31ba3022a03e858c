/*
 * Runs the dialog that sends one fairy gift with a message to a group picked by radio button. The
 * base dialog gets FairyGifts as its gift choice and supplies the list, message box and buttons,
 * which the constructor moves below the radios. Each showing calls PrepareList before the user
 * picks, and OK turns the selection into a single OnSendGift call.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/GiftXianNvFrom.h"

#include "client/GiftDialogRules.h"

namespace rk {

TfrmGiftXianNv::TfrmGiftXianNv(ui::Form* owner, HWND ownerWindow, CatalogSource catalog)
    : TGiftListDialog(owner, ownerWindow, std::move(catalog), &FairyGifts) {
  Name = "frmGiftXianNv";
  SetCaption("仙女散花");
  Label5 = new ui::Label(this);
  Label5->Name = "Label5";
  Label5->SetText("请确定赠予对象：");
  Label5->SetBounds(10, 230, 200, 16);
  auto radio = [this](const char* name, const char* text, int x, int y) {
    auto* r = new ui::RadioButton(this, text);
    r->Name = name;
    r->SetBounds(x, y, 120, 20);
    return r;
  };
  rbXianNv1 = radio("rbXianNv1", "所有主持", 20, 252);
  rbXianNv2 = radio("rbXianNv2", "所有管理员", 150, 252);
  rbXianNv3 = radio("rbXianNv3", "VIP用户以上", 20, 276);
  rbXianNv4 = radio("rbXianNv4", "注册用户以上", 150, 276);
  rbXianNv1->SetChecked(true);
  Label3->SetBounds(20, 304, 200, 16);
  edtMessage->SetBounds(20, 322, 251, 22);
  btnOK->SetBounds(100, 352, 80, 26);
  btnCancel->SetBounds(190, 352, 80, 26);
  SetClientSize(281, 388);
  OnShow = [this](bool) { PrepareList(); };
  Centre();
}

void TfrmGiftXianNv::btnOKClick() {
  const GiftInfo* gift = SelectedGift();
  // Without a handler or a selected gift, OK does nothing and the dialog stays open.
  if (!OnSendGift || !gift) return;
  // Becomes 0 to 3 in the order of the array, or stays -1 with no radio checked; FairyTarget turns
  // it into the group target, so the array order matters.
  int checked = -1;
  const ui::RadioButton* radios[] = {rbXianNv1, rbXianNv2, rbXianNv3, rbXianNv4};
  for (int i = 0; i < 4; ++i)
    if (radios[i]->checked()) checked = i;
  OnSendGift(FairyTarget(checked), gift->giftId, 1, GiftMessage(edtMessage->Text()));
  Close();
}

}  // namespace rk
