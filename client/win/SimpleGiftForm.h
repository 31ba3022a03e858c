// The quick gift pop-up: up to four of the catalogue's simple gifts as pictures with a radio box
// under each, and a count. OK makes the checked one the catalogue's quick gift and the count its
// quick count; the video frames' gift buttons then send those. A borderless tool window over the
// desktop; it hides when it loses the activation, on its close button and after OK.
//
// One for the whole program: the room calls TfrmSimpleGift::Instance (which creates it when missing)
// and PopupAt with the screen point its video frame reports. The application frees it with the
// other remaining forms.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/win/Button.h"
#include "ui/win/CheckBox.h"
#include "ui/win/ComboBox.h"
#include "ui/win/Form.h"
#include "ui/win/Image.h"
#include "ui/win/Label.h"

namespace rk {

class TGiftInfoManager;

class TfrmSimpleGift : public ui::Form {
 public:
  // The program's pop-up, made when missing; gifts and programDir (with its trailing backslash)
  // replace the ones it had.
  static TfrmSimpleGift& Instance(TGiftInfoManager& gifts, const std::string& programDir);
  static TfrmSimpleGift* Existing() { return instance_; }

  TfrmSimpleGift(TGiftInfoManager& gifts, std::string programDir);
  ~TfrmSimpleGift() override;

  ui::Image* Image[4];
  ui::RadioButton* bsSkinCheckRadioBox[4];
  ui::Label* Label1;
  ui::ComboBox* CbGiftNum;
  ui::Button* btnOK;
  ui::Button* btnClose;

  // Shows the pop-up with its top-left corner at a screen point and activates it.
  void PopupAt(int screenX, int screenY);
  const std::vector<std::int16_t>& quickGifts() const { return quick_; }

  void btnOKClick();

 private:
  void FormShow();
  static TfrmSimpleGift* instance_;
  TGiftInfoManager* gifts_;
  std::string programDir_;
  std::vector<std::int16_t> quick_;
  bool collected_ = false;
};

}  // namespace rk
