// The gift with a message: a gift of group 5 and type 4, a count and a short message to one user.
// The room window creates it once on first use (owned by itself, above it), and on every opening
// calls SetTarget, sets OnSendGift (which it hands to the engine as SendGift with IsWorld 0) and
// shows it without waiting.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "client/win/GiftListDialog.h"
#include "ui/win/ComboBox.h"

namespace rk {

class TfrmGiftAttachMessage : public TGiftListDialog {
 public:
  TfrmGiftAttachMessage(ui::Form* owner, HWND ownerWindow, CatalogSource catalog);

  ui::Label* Label5;
  ui::Label* Label2;
  ui::Label* lbUserTo;
  ui::Label* Label4;
  ui::ComboBox* cmbNum;

  std::function<void(std::int32_t toId, std::int16_t giftId, std::int32_t count, const std::string& message)>
      OnSendGift;

  // Keeps the target, shows its name, clears the message (the count stays) and selects the first gift.
  void SetTarget(std::int32_t toId, const std::string& toName);
  std::int32_t target() const { return toId_; }

  void btnOKClick() override;

 private:
  std::int32_t toId_ = 0;
};

}  // namespace rk
