// The system notice, for service staff. The room window creates it once, sets OnSend to call the
// engine's SendSystemNotice(html) and shows it; the html begins with the red bold notice prefix.
// Closing hides it, and it keeps its text after sending. Its OnShow centres it on the owner window
// at the first showing.
#pragma once
#include "client/win/ComposeForm.h"
#include "ui/win/Label.h"

namespace rk {

class TfrmSystemNotice : public TComposeForm {
 public:
  TfrmSystemNotice(ui::Form* owner, HWND ownerWindow, UserFonts* fonts, const std::string& programDir);

  ui::Label* Label1;
  ui::Button* btnSendNotice;

  std::function<void(const std::string& html)> OnSend;

  void btnSendNoticeClick() { Send(); }

 protected:
  bool HasCallback() const override { return static_cast<bool>(OnSend); }
  void Deliver(const std::string& text) override;
};

}  // namespace rk
