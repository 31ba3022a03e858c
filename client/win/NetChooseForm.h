// The hall's network choice dialog: shows and stores the user's network type (0 电信, 1 网通).
// The choice is only stored; no connection depends on it.
#pragma once
#include "ui/win/Button.h"
#include "ui/win/CheckBox.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"

namespace rk {

class TfrmNetChoose : public ui::Form {
 public:
  // Owned by the hall; its window stays above ownerWindow.
  TfrmNetChoose(ui::Form* owner, HWND ownerWindow);

  ui::Label* lblSystem;
  ui::Label* lblManual;
  ui::RadioButton* crbTelecom;
  ui::RadioButton* crbNetcom;
  ui::CheckBox* chkDefault;
  ui::Button* btnOK;
  ui::Button* btnCancel;

  void FormCreate();
  void btnOKClick();
  void btnCancelClick();
};

}  // namespace rk
