/*
 * Builds the controls common to the gift-list dialogs and fills the list from a catalogue source
 * through a filter. A derived dialog supplies the filter and the OK action, places the message box
 * and buttons, and calls PrepareList. The source is asked again as long as the list is empty.
 */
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
  // Hooks itself into the grid, so lvGift must exist first.
  gifts_ = std::make_unique<TGiftGrid>(*lvGift);
  Label3 = new ui::Label(this);
  Label3->Name = "Label3";
  Label3->SetText("添加赠言：(限20个字)");
  edtMessage = new ui::Edit(this);
  edtMessage->Name = "edtMessage";
  // Matches the label's limit of 20 characters at two bytes each.
  edtMessage->SetMaxBytes(40);
  btnOK = new ui::Button(this, "发送");
  btnOK->Name = "btnOK";
  btnCancel = new ui::Button(this, "取消");
  btnCancel->Name = "btnCancel";

  btnOK->OnClick = [this] { btnOKClick(); };
  btnCancel->OnClick = [this] { Close(); };
  // The hint is a window of its own and would otherwise stay on the screen after the dialog is
  // hidden.
  OnHide = [this] { gifts_->HideHint(); };
  SetDefaultButton(btnOK);
  SetCancelButton(btnCancel);
}

void TGiftListDialog::FillGifts() {
  std::shared_ptr<const GiftCatalog> catalog = source_ ? source_() : nullptr;
  std::vector<GiftGridItem> items;
  if (catalog)
    for (const GiftInfo* g : filter_(*catalog)) items.push_back({GiftListCaption(*g), g->pictureIndex, g});
  // The items point into the catalogue, so its shared pointer goes along with them and keeps them
  // valid.
  gifts_->Fill(std::move(catalog), items);
}

void TGiftListDialog::PrepareList() {
  if (lvGift->count() == 0) FillGifts();
  lvGift->SetSpacing(43, 54);
  // Goes back to the first gift on every call, also when the list was already filled.
  if (lvGift->count() > 0) lvGift->SetSelected(0);
}

const GiftInfo* TGiftListDialog::SelectedGift() const { return gifts_->SelectedGift(); }

}  // namespace rk
