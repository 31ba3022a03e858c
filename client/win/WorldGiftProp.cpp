/*
 * Builds the world gift dialog in code and turns a click on the send button into one OnSend call.
 * The gift list is filled late, by OnShow or SetTarget, whichever first finds it empty. SetTarget
 * stores the recipient; the click passes it with the selected gift, the count and the message to
 * DecideWorldGift, and an empty answer keeps the dialog open.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/WorldGiftProp.h"

#include <utility>

#include "client/GiftDialogRules.h"
#include "client/RoomDialogRules.h"
#include "ui/KeyFilter.h"
#include "ui/win/Make.h"

namespace rk {

namespace {

using ui::Make;

ui::Label* Caption(ui::Control* parent, const char* text, int x, int y, int w) {
  auto* l = new ui::Label(parent);
  l->SetText(text);
  l->SetBounds(x, y, w, 16);
  return l;
}

const char* const kCounts[] = {"1", "11", "38", "99", "438", "520", "999", "1314", "3344", "5151", "6666", "8888", "9999"};

}  // namespace

TfrmWorldGiftProp::TfrmWorldGiftProp(ui::Form* owner, HWND ownerWindow, CatalogSource catalog)
    : ui::Form(owner, ownerWindow), source_(std::move(catalog)) {
  Name = "frmWorldGiftProp";
  SetCaption("世界道具");
  SetBorderIcons(false, true);
  SetClientSize(281, 415);

  Caption(this, "选择礼物：", 10, 10, 120);
  lvGift = Make<IconGrid>(this, "lvGift");
  lvGift->SetBounds(10, 30, 261, 190);
  lvGift->SetSpacing(43, 54);
  gifts_ = std::make_unique<TGiftGrid>(*lvGift);
  Caption(this, "请确定赠予对象和数量：", 10, 230, 200);
  Caption(this, "赠予用户：", 20, 254, 70);
  lbUserTo = Make<ui::Label>(this, "lbUserTo");
  lbUserTo->SetText("用户");
  lbUserTo->SetBounds(92, 254, 180, 16);
  Caption(this, "赠予数量：", 20, 282, 70);
  cmbNum = Make<ui::ComboBox>(this, "cmbNum", true);
  cmbNum->SetBounds(92, 278, 120, 200);
  for (const char* n : kCounts) cmbNum->AddItem(n);
  cmbNum->SetText("1");
  Caption(this, "添加赠言：(限20个字)", 20, 308, 200);
  edtMessage = Make<ui::Edit>(this, "edtMessage");
  // 40 bytes are 20 characters of two bytes each, the limit the caption above states.
  edtMessage->SetMaxBytes(40);
  edtMessage->SetBounds(20, 326, 251, 22);
  Caption(this, "发送平台：", 20, 358, 70);
  chkPavesi = Make<ui::CheckBox>(this, "chkPavesi", "Pavesi");
  chkPavesi->SetBounds(92, 356, 70, 20);
  chkPavesi->SetChecked(true);
  chkNorlet = Make<ui::CheckBox>(this, "chkNorlet", "Norlet");
  chkNorlet->SetBounds(170, 356, 70, 20);
  chkNorlet->SetChecked(true);
  btnOK = Make<ui::Button>(this, "btnOK", "发送");
  btnOK->SetBounds(100, 382, 80, 26);
  btnCancel = Make<ui::Button>(this, "btnCancel", "取消");
  btnCancel->SetBounds(190, 382, 80, 26);

  // Space and backspace (8) bypass the digit filter; without the exception for 8, typed digits
  // could not be deleted.
  cmbNum->editRules().OnKeyPress = [](char16_t& key) {
    if (key != u' ' && key != 8) key = ui::FilterKey(ui::KeyFilter::Digits, key);
  };
  btnOK->OnClick = [this] { btnOKClick(); };
  btnCancel->OnClick = [this] { Close(); };
  OnShow = [this](bool) {
    if (lvGift->count() == 0) FillGifts();
  };
  OnHide = [this] { gifts_->HideHint(); };
  SetDefaultButton(btnOK);
  SetCancelButton(btnCancel);
  Centre();
}

void TfrmWorldGiftProp::FillGifts() {
  std::shared_ptr<const GiftCatalog> catalog = source_ ? source_() : nullptr;
  std::vector<GiftGridItem> items;
  if (catalog)
    for (WorldGiftItem& it : WorldGiftItems(*catalog)) items.push_back({std::move(it.caption), it.picture, it.gift});
  // Moved only after the loop has read the catalogue. With no source or no catalogue, Fill gets
  // null and an empty list, and a list still at zero is filled again at the next OnShow or
  // SetTarget.
  gifts_->Fill(std::move(catalog), items);
  if (lvGift->count() > 0) lvGift->SetSelected(0);
}

// Starts a fresh gift for this user: the message is emptied and the first gift selected, but the
// count keeps its last value.
void TfrmWorldGiftProp::SetTarget(std::int32_t userId, const std::string& nick) {
  target_ = userId;
  lbUserTo->SetText(WorldGiftTarget(nick, userId));
  edtMessage->SetText("");
  if (lvGift->count() == 0) FillGifts();
  lvGift->SetSpacing(43, 54);
  if (lvGift->count() > 0) lvGift->SetSelected(0);
}

const GiftInfo* TfrmWorldGiftProp::SelectedGift() const { return gifts_->SelectedGift(); }

void TfrmWorldGiftProp::btnOKClick() {
  // Without a receiver for the gift the click does nothing and the dialog stays open.
  if (!OnSend) return;
  const auto send = DecideWorldGift(target_, SelectedGift(), cmbNum->Text(), edtMessage->Text());
  if (!send) {
    // No gift, or a count below 1 or too large (pasted past the key filter): nothing is sent.
    cmbNum->SetFocus();
    return;
  }
  OnSend(send->toId, send->giftId, send->count, send->message);
  Close();
}

}  // namespace rk
