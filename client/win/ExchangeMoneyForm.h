// The points exchange: points to turn into gift money (at least 1000, at most what the user has).
// The room makes a new one for every exchange, sets OnExchange (which it hands to the engine as
// ExchangePoints) and calls Execute; the dialog frees itself when it closes, so the room must not
// touch it after Execute returns. Refusals are message boxes through ui::Answers.
#pragma once
#include <cstdint>
#include <functional>

#include "ui/win/Button.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"

namespace rk {

class TfrmExchangeMoney : public ui::Form {
 public:
  TfrmExchangeMoney(ui::Form* owner, HWND ownerWindow);

  ui::Label* lbl2;
  ui::Edit* edtGiftExchange;
  ui::Label* Label1;
  ui::Label* lbl4;
  ui::Button* btnOK;
  ui::Button* btnCancel;

  std::function<void(std::int32_t points)> OnExchange;

  // Keeps the available points, puts them into the box and shows the dialog modally.
  int Execute(std::int32_t points);
  std::int32_t available() const { return points_; }

  void btnOKClick();

 private:
  std::int32_t points_ = 0;
};

}  // namespace rk
