// The world gift dialog: one gift of the world-gift catalogue with a count and a short message to
// one user. The room window creates it once (owned by itself), calls SetTarget, sets OnSend (which
// it hands to the engine as a world gift) and shows it without waiting.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/GiftInfoManager.h"
#include "client/win/GiftGrid.h"
#include "client/win/IconGrid.h"
#include "ui/win/Button.h"
#include "ui/win/CheckBox.h"
#include "ui/win/ComboBox.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"

namespace rk {

class TfrmWorldGiftProp : public ui::Form {
 public:
  // catalog: the world-gift catalogue as currently loaded; read at the first showing, and at later
  // showings while the list is still empty (the catalogue may still be loading).
  using CatalogSource = std::function<std::shared_ptr<const GiftCatalog>()>;
  TfrmWorldGiftProp(ui::Form* owner, HWND ownerWindow, CatalogSource catalog);

  ui::Label* lbUserTo;
  ui::Edit* edtMessage;
  ui::ComboBox* cmbNum;
  IconGrid* lvGift;
  ui::CheckBox* chkPavesi;
  ui::CheckBox* chkNorlet;
  ui::Button* btnOK;
  ui::Button* btnCancel;

  // (target ID, gift ID, count, message): the room sends it as a world gift.
  std::function<void(std::int32_t toId, std::int16_t giftId, std::int32_t count, const std::string& message)> OnSend;

  void SetTarget(std::int32_t userId, const std::string& nick);
  std::int32_t target() const { return target_; }
  const GiftInfo* SelectedGift() const;
  bool hintShown() const { return gifts_->hintShown(); }
  const std::string& hintText() const { return gifts_->hintText(); }  // the last hint shown

  void btnOKClick();

 private:
  void FillGifts();
  CatalogSource source_;
  std::unique_ptr<TGiftGrid> gifts_;
  std::int32_t target_ = 0;
};

}  // namespace rk
