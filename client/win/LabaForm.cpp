/*
 * Lays out the horn window around the edit box and font bar inherited from TComposeForm. The font
 * bar starts hidden and btn2 toggles it; Enter in the edit box and btnOK both call Send, and
 * Deliver passes the text and the world tick to OnSend.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/LabaForm.h"

namespace rk {

TfrmLaba::TfrmLaba(ui::Form* owner, HWND ownerWindow, UserFonts* fonts, const std::string& programDir)
    : TComposeForm(owner, ownerWindow, ComposeKind::Horn, fonts, programDir) {
  Name = "frmLaba";
  SetBounds(0, 0, 339, 247);
  RECT c{};
  // Read after SetBounds, because the rows are placed from the real client size, which excludes
  // the window frame.
  GetClientRect(hwnd(), &c);
  const int w = c.right - 16, h = c.bottom;
  htmlchtdt->SetBounds(8, 8, w, h - 80);
  pnlFont->SetBounds(8, h - 70, w, 26);
  pnlFont->SetVisible(false);
  CheckBoxLaba = new ui::CheckBox(this, "小喇叭");
  CheckBoxLaba->Name = "CheckBoxLaba";
  CheckBoxLaba->SetBounds(8, h - 36, 64, 20);
  CheckBoxLaba->SetChecked(true);
  CheckBoxWorldLaba = new ui::CheckBox(this, "世界喇叭");
  CheckBoxWorldLaba->Name = "CheckBoxWorldLaba";
  CheckBoxWorldLaba->SetBounds(76, h - 36, 76, 20);
  CheckBoxWorldLaba->SetVisible(false);
  btn2 = MakeButton("btn2", "字体", w - 222, h - 38, 56);
  btnEmotion = MakeButton("btnEmotion", "表情", w - 160, h - 38, 56);
  btnOK = MakeButton("btnOK", "发送喇叭", w - 96, h - 38, 104);
  btn2->OnClick = [this] { btn2Click(); };
  EmotionButton(btnEmotion);
  btnOK->OnClick = [this] { btnOKClick(); };
  htmlchtdt->OnEnterChat = [this](THtmlChatEdit*) { Send(); };
  Centre();
}

void TfrmLaba::Deliver(const std::string& text) {
  auto handler = OnSend;  // a copy: the room may change it while sending
  // Calling an empty std::function throws, so HasCallback must hold by now.
  handler(text, CheckBoxWorldLaba->checked());
}

}  // namespace rk
