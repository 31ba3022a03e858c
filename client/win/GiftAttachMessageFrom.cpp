/*
 * Adds a recipient and a count to the shared gift list and sends the chosen gift through
 * OnSendGift. SetTarget has to come first, since it stores the user ID without which OK does
 * nothing. OK then checks the gift and the count, sends, and closes the dialog.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/GiftAttachMessageFrom.h"

#include "client/GiftDialogRules.h"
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

const char* const kCounts[] = {"1", "11", "38", "99", "438", "520", "999", "1314", "3344", "5151", "6666", "8888", "9999"};

}  // namespace

TfrmGiftAttachMessage::TfrmGiftAttachMessage(ui::Form* owner, HWND ownerWindow, CatalogSource catalog)
    : TGiftListDialog(owner, ownerWindow, std::move(catalog), &MessageGifts) {
  Name = "frmGiftAttachMessage";
  SetCaption("赠言");
  SetClientSize(281, 360);
  Label5 = Caption(this, "Label5", "请确定赠予对象和数量：", 10, 230, 200);
  Label2 = Caption(this, "Label2", "赠予用户：", 20, 254, 70);
  lbUserTo = Caption(this, "lbUserTo", "", 92, 254, 180);
  lbUserTo->SetTextColor(RGB(255, 0, 0));
  Label4 = Caption(this, "Label4", "数量：", 20, 282, 70);
  cmbNum = new ui::ComboBox(this, true);
  cmbNum->Name = "cmbNum";
  cmbNum->SetBounds(92, 278, 120, 200);
  for (const char* n : kCounts) cmbNum->AddItem(n);
  cmbNum->SetText("1");
  // The base makes the message label, the message box and the two buttons without bounds; they are
  // placed here.
  Label3->SetBounds(20, 306, 200, 16);
  edtMessage->SetBounds(20, 324, 251, 22);
  btnOK->SetBounds(100, 352, 80, 26);
  btnCancel->SetBounds(190, 352, 80, 26);
  // The buttons end at 352 + 26 = 378, below the first client height of 360, so the form grows to
  // 388.
  SetClientSize(281, 388);

  // Space and Backspace (8) pass as they are; other keys go through the digit filter.
  cmbNum->editRules().OnKeyPress = [](char16_t& key) {
    if (key != u' ' && key != 8) key = ui::FilterKey(ui::KeyFilter::Digits, key);
  };
  // SetTarget may have run while there was no catalogue yet, so an empty list is tried again on
  // showing. A filled list keeps its selection.
  OnShow = [this](bool) {
    if (lvGift->count() == 0) PrepareList();
  };
  Centre();
}

void TfrmGiftAttachMessage::SetTarget(std::int32_t toId, const std::string& toName) {
  toId_ = toId;
  lbUserTo->SetText(toName);
  edtMessage->SetText("");
  PrepareList();
}

void TfrmGiftAttachMessage::btnOKClick() {
  const GiftInfo* gift = SelectedGift();
  if (!OnSendGift || !gift || toId_ == 0) return;  // 0: no target set
  const auto count = GiftCount(cmbNum->Text());
  if (!count) {
    // Below 1 or too large (pasted past the key filter): nothing is sent.
    cmbNum->SetFocus();
    return;
  }
  OnSendGift(toId_, gift->giftId, *count, GiftMessage(edtMessage->Text()));
  Close();
}

}  // namespace rk
