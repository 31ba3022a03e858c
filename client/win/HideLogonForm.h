// The hall's question before a privileged user enters a room: hidden or not, and whether to ask again.
// Created once, owned by the hall, shown modally.
#pragma once
#include "client/RoomEntry.h"
#include "ui/win/Button.h"
#include "ui/win/CheckBox.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"

namespace rk {

class TfrmHideLogon : public ui::Form {
 public:
  TfrmHideLogon(ui::Form* owner, HWND ownerWindow);

  ui::Label* Label1;
  ui::Button* btnYes;  // result OK
  ui::Button* btnNo;   // result No
  ui::CheckBox* CheckBox1;

  // Shows the question: "是" enters hidden, and with CheckBox1 ticked stops asking; anything else
  // ("否", the close box, Esc) enters visibly.
  IRoomEntryHost::HiddenAnswer Ask();
};

}  // namespace rk
