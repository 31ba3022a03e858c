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
  lvGift->SetPictureWidth(TGiftPictureList::kSize);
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

  cmbNum->editRules().OnKeyPress = [](char16_t& key) {
    if (key != u' ' && key != 8) key = ui::FilterKey(ui::KeyFilter::Digits, key);
  };
  lvGift->DrawPicture = [this](HDC dc, int picture, int x, int y) {
    if (imgLst_.Handle()) ImageList_Draw(imgLst_.Handle(), picture, dc, x, y, ILD_TRANSPARENT);
  };
  lvGift->OnDrawItem = [this](HDC dc, int index, const RECT& cell, bool selected) {
    return DrawItem(dc, index, cell, selected);
  };
  lvGift->OnHover = [this](int x, int y) { ShowHint(x, y); };
  lvGift->OnLeave = [this] { hint_.Hide(); };
  btnOK->OnClick = [this] { btnOKClick(); };
  btnCancel->OnClick = [this] { Close(); };
  OnShow = [this](bool) {
    if (lvGift->count() == 0) FillGifts();
  };
  OnHide = [this] { hint_.Hide(); };
  SetDefaultButton(btnOK);
  SetCancelButton(btnCancel);
  Centre();
}

void TfrmWorldGiftProp::FillGifts() {
  lvGift->Clear();  // before the catalogue its items point into may go
  catalog_ = source_ ? source_() : nullptr;
  if (!catalog_) return;
  imgLst_.Build(*catalog_);
  for (const WorldGiftItem& it : WorldGiftItems(*catalog_))
    lvGift->AddItem(it.caption, it.picture, reinterpret_cast<std::intptr_t>(it.gift));
  if (lvGift->count() > 0) lvGift->SetSelected(0);
}

void TfrmWorldGiftProp::SetTarget(std::int32_t userId, const std::string& nick) {
  target_ = userId;
  lbUserTo->SetText(WorldGiftTarget(nick, userId));
  edtMessage->SetText("");
  if (lvGift->count() == 0) FillGifts();
  lvGift->SetSpacing(43, 54);
  if (lvGift->count() > 0) lvGift->SetSelected(0);
}

const GiftInfo* TfrmWorldGiftProp::SelectedGift() const {
  const int i = lvGift->selected();
  return i >= 0 ? reinterpret_cast<const GiftInfo*>(lvGift->ItemData(i)) : nullptr;
}

void TfrmWorldGiftProp::ShowHint(int x, int y) {
  const int i = lvGift->ItemAt(x, y);
  if (i < 0) {
    hint_.Hide();
    return;
  }
  POINT p{x, y};
  ClientToScreen(lvGift->hwnd(), &p);
  hintText_ = GiftListHint(*reinterpret_cast<const GiftInfo*>(lvGift->ItemData(i)));
  hint_.ShowAt(p.x, p.y + win::CursorHeight(), hintText_);
}

bool TfrmWorldGiftProp::DrawItem(HDC dc, int index, const RECT& cell, bool selected) {
  if (!selected) return false;
  HBRUSH b = CreateSolidBrush(16310705);
  FillRect(dc, &cell, b);
  DeleteObject(b);
  const int picture = lvGift->Picture(index);
  if (picture >= 0 && imgLst_.Handle()) ImageList_Draw(imgLst_.Handle(), picture, dc, cell.left + 8, cell.top + 2, ILD_TRANSPARENT);
  RECT text{cell.left + 2, cell.top + 2 + TGiftPictureList::kSize + 4, cell.right - 1, cell.bottom - 2};
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, lvGift->textColor());
  std::wstring w = ui::Wide(lvGift->Caption(index));
  DrawTextW(dc, w.c_str(), -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  return true;
}

void TfrmWorldGiftProp::btnOKClick() {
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
