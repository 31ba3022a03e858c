// The cheque: an amount in ten thousands (50 to 5000) to one user, confirmed by typing the user's ID.
// The room window creates it once on first use (owned by itself, above it), and on every opening for
// a catalogue gift of type 5 calls SetTarget, sets OnSendCheque (which it hands to the engine as
// SendCheque) and shows it without waiting. A refused amount or ID shows its hint in the dialog.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "ui/win/Button.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"

namespace rk {

class TfrmGiveCheque : public ui::Form {
 public:
  TfrmGiveCheque(ui::Form* owner, HWND ownerWindow);

  ui::Label* Label2;
  ui::Edit* edtGiveValue;
  ui::Label* Label4;
  ui::Label* Label1;
  ui::Label* lbUser;
  ui::Label* Label3;
  ui::Edit* edtUserID;
  ui::Label* lbHint;
  ui::Button* btnOK;
  ui::Button* btnCancel;

  // (target ID, gift ID, amount in ten thousands, target's name).
  std::function<void(std::int32_t toId, std::int32_t giftId, std::int32_t amount, const std::string& toName)>
      OnSendCheque;

  // Keeps the three, shows "(id)name", the amount "50", and clears the ID and the hint.
  void SetTarget(std::int32_t toId, std::int32_t giftId, const std::string& toName);

  void btnOKClick();

 private:
  std::int32_t toId_ = 0, giftId_ = 0;
  std::string toName_;
};

}  // namespace rk
