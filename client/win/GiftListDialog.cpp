#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/GiftListDialog.h"

#include <utility>

#include "client/GiftDialogRules.h"

namespace rk {

TGiftListDialog::TGiftListDialog(ui::Form* owner, HWND ownerWindow, CatalogSource catalog, GiftFilter filter)
    : ui::Form(owner, ownerWindow), source_(std::move(catalog)), filter_(filter) {
  SetBorderIcons(false, true);
  Label1 = new ui::Label(this);
  Label1->Name = "Label1";
  Label1->SetText("选择礼物：");
  Label1->SetBounds(10, 10, 120, 16);
  lvGift = new IconGrid(this);
  lvGift->Name = "lvGift";
  lvGift->SetBounds(10, 30, 261, 190);
  lvGift->SetSpacing(43, 54);
  lvGift->SetPictureWidth(TGiftPictureList::kSize);
  Label3 = new ui::Label(this);
  Label3->Name = "Label3";
  Label3->SetText("添加赠言：(限20个字)");
  edtMessage = new ui::Edit(this);
  edtMessage->Name = "edtMessage";
  edtMessage->SetMaxBytes(40);
  btnOK = new ui::Button(this, "发送");
  btnOK->Name = "btnOK";
  btnCancel = new ui::Button(this, "取消");
  btnCancel->Name = "btnCancel";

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
  OnHide = [this] { hint_.Hide(); };
  SetDefaultButton(btnOK);
  SetCancelButton(btnCancel);
}

void TGiftListDialog::FillGifts() {
  lvGift->Clear();  // before the catalogue its items point into may go
  catalog_ = source_ ? source_() : nullptr;
  if (!catalog_) return;
  imgLst_.Build(*catalog_);
  for (const GiftInfo* g : filter_(*catalog_))
    lvGift->AddItem(GiftListCaption(*g), g->pictureIndex, reinterpret_cast<std::intptr_t>(g));
}

void TGiftListDialog::PrepareList() {
  if (lvGift->count() == 0) FillGifts();
  lvGift->SetSpacing(43, 54);
  if (lvGift->count() > 0) lvGift->SetSelected(0);
}

const GiftInfo* TGiftListDialog::SelectedGift() const {
  const int i = lvGift->selected();
  return i >= 0 ? reinterpret_cast<const GiftInfo*>(lvGift->ItemData(i)) : nullptr;
}

void TGiftListDialog::ShowHint(int x, int y) {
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

bool TGiftListDialog::DrawItem(HDC dc, int index, const RECT& cell, bool selected) {
  if (!selected) return false;
  HBRUSH b = CreateSolidBrush(16310705);
  FillRect(dc, &cell, b);
  DeleteObject(b);
  const int picture = lvGift->Picture(index);
  if (picture >= 0 && imgLst_.Handle())
    ImageList_Draw(imgLst_.Handle(), picture, dc, cell.left + 8, cell.top + 2, ILD_TRANSPARENT);
  RECT text{cell.left + 2, cell.top + 2 + TGiftPictureList::kSize + 4, cell.right - 1, cell.bottom - 2};
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, lvGift->textColor());
  std::wstring w = ui::Wide(lvGift->Caption(index));
  DrawTextW(dc, w.c_str(), -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  return true;
}

}  // namespace rk
