// The reply input dialog: a chat editor for one ready-made reply (at most 200 bytes in send form)
// with an emoticon button. Execute shows it modally and gives the reply in send form, or empty on
// Cancel or when it is too long (after the warning box).
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "client/win/HtmlChatEdit.h"
#include "shared/FormatInfo.h"
#include "ui/win/Button.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"
#include "ui/win/Timer.h"

namespace rk {

class TfrmEmotion;

class TfrmReplyInput : public ui::Form {
 public:
  // ctx: the program folder for the emoticon pictures; picker: the program's emoticon picker (none:
  // the emoticon button does nothing). Stays above its owner's window.
  TfrmReplyInput(ui::Form* owner, const FormatContext& ctx, TfrmEmotion* picker);
  ~TfrmReplyInput() override;

  // The reply to edit, in send form: its emoticon codes become pictures once the dialog shows.
  // (Not the window text's setter, which keeps its own signature: SetCaption still sets the caption.)
  void SetText(std::string_view text);
  std::string Execute();

  ui::Label* Label1;
  THtmlChatEdit* hceInput;
  ui::Button* btnEmotion;
  ui::Button* btnConfirm;
  ui::Button* btnCancel;
  ui::Timer Timer1{100, false};

  void FormShow();
  void Timer1Timer();
  void btnEmotionClick();

 private:
  bool RouteMessage(const MSG& msg);

  FormatContext ctx_;
  TfrmEmotion* picker_;
  std::string shown_;  // the text to show, emoticons as pictures
  POINT press_{};
  bool pressed_ = false;
};

}  // namespace rk
