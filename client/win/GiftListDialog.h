// What the two gift-list dialogs (the gift with a message and the fairy group gift) share: the icon
// list of catalogue gifts with their own pictures, the hint over an item, the highlighted selected
// cell, the message box, OK and Cancel. The list fills from the catalogue at the first showing, and
// again at a later showing while it is still empty (the catalogue may still be loading).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/GiftInfoManager.h"
#include "client/win/GiftGrid.h"
#include "client/win/IconGrid.h"
#include "ui/win/Button.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"

namespace rk {

class TGiftListDialog : public ui::Form {
 public:
  using CatalogSource = std::function<std::shared_ptr<const GiftCatalog>()>;
  using GiftFilter = std::vector<const GiftInfo*> (*)(const GiftCatalog&);

  ui::Label* Label1;
  IconGrid* lvGift;
  ui::Label* Label3;
  ui::Edit* edtMessage;
  ui::Button* btnOK;
  ui::Button* btnCancel;

  const GiftInfo* SelectedGift() const;
  bool hintShown() const { return gifts_->hintShown(); }
  const std::string& hintText() const { return gifts_->hintText(); }  // the last hint shown

 protected:
  TGiftListDialog(ui::Form* owner, HWND ownerWindow, CatalogSource catalog, GiftFilter filter);
  // Fills the list when it is empty and selects the first gift.
  void PrepareList();
  virtual void btnOKClick() = 0;

 private:
  void FillGifts();
  CatalogSource source_;
  GiftFilter filter_;
  std::unique_ptr<TGiftGrid> gifts_;
};

}  // namespace rk
