// The fairy group gift: a gift of type 8 with a short message to a group of the room (all hosts, all
// administrators, VIPs and above, registered users and above), one copy. The room window creates it
// once on first use (owned by itself, above it), sets OnSendGift on every opening (which it hands to
// the engine as SendGift to the group target -2 to -5, IsWorld 0) and shows it without waiting.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "client/win/GiftListDialog.h"
#include "ui/win/CheckBox.h"

namespace rk {

class TfrmGiftXianNv : public TGiftListDialog {
 public:
  TfrmGiftXianNv(ui::Form* owner, HWND ownerWindow, CatalogSource catalog);

  ui::Label* Label5;
  ui::RadioButton* rbXianNv1;
  ui::RadioButton* rbXianNv2;
  ui::RadioButton* rbXianNv3;
  ui::RadioButton* rbXianNv4;

  // (group target -2 to -5, gift ID, count 1, message).
  std::function<void(std::int32_t target, std::int16_t giftId, std::int32_t count, const std::string& message)>
      OnSendGift;

  void btnOKClick() override;
};

}  // namespace rk
