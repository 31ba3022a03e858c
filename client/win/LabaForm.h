// The horn: a paid line broadcast to the room (or the world). The room window creates it once,
// sets OnSend to call the engine's SendHorn(html, world) and shows it; closing hides it, and it
// keeps its text after sending. Its font is the user's horn font, always 10 points.
#pragma once
#include "client/win/ComposeForm.h"
#include "ui/win/CheckBox.h"

namespace rk {

class TfrmLaba : public TComposeForm {
 public:
  TfrmLaba(ui::Form* owner, HWND ownerWindow, UserFonts* fonts, const std::string& programDir);

  ui::CheckBox* CheckBoxLaba;
  ui::CheckBox* CheckBoxWorldLaba;  // hidden: the horn's world flag
  ui::Button* btn2;
  ui::Button* btnEmotion;
  ui::Button* btnOK;

  // (html, world): world is 1 for a world horn.
  std::function<void(const std::string& html, bool world)> OnSend;

  void btn2Click() { pnlFont->SetVisible(!pnlFont->visible()); }
  void btnOKClick() { Send(); }

 protected:
  bool HasCallback() const override { return static_cast<bool>(OnSend); }
  void Deliver(const std::string& text) override;
};

}  // namespace rk
