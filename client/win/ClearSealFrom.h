// The confirmation before the room asks the server to clear a user's seal (it costs gold). Created
// once per room window and shown modally; only OK lets the room call the engine.
#pragma once
#include "ui/win/Button.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"

namespace rk {

class TfrmClearSeal : public ui::Form {
 public:
  TfrmClearSeal(ui::Form* owner, HWND ownerWindow);

  ui::Label* lbClear;
  ui::Button* btnOK;      // result OK
  ui::Button* btnCancel;  // result Cancel

  // Shows the question modally; true only for 确定.
  bool Confirm();
  void FormShow();
};

}  // namespace rk
