// The temporary notice, for room administrators. The room window creates it once, sets OnSend to
// call the engine's SendTempNotice(html) and shows it; closing hides it, and it keeps its text after
// sending. The room window also forwards chat prompts through SendForwarded without showing it. Its
// OnShow centres it on the owner window at the first showing.
#pragma once
#include "client/win/ComposeForm.h"
#include "ui/win/Label.h"

namespace rk {

class TfrmRoomNotice : public TComposeForm {
 public:
  TfrmRoomNotice(ui::Form* owner, HWND ownerWindow, UserFonts* fonts, const std::string& programDir);

  ui::Label* Label1;
  ui::Button* btn2;
  ui::Button* btnEmotion;
  ui::Button* btnOK;

  std::function<void(const std::string& html)> OnSend;

  // Sends html (already escaped by the caller) alone, in the dialog's font and under its length
  // rule, without showing the dialog; the too-long box goes over the owner window. A draft in the
  // editor is neither sent nor touched.
  void SendForwarded(const std::string& html);

  void btn2Click() { pnlFont->SetVisible(!pnlFont->visible()); }
  void btnOKClick() { Send(); }

 protected:
  bool HasCallback() const override { return static_cast<bool>(OnSend); }
  void Deliver(const std::string& text) override;
};

}  // namespace rk
